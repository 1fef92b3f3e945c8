"""The demo's page in a real headless browser: with every linked file in place
it loads whole and its screenshot is written; a missing or broken picture, a
player whose sound is not there or has the wrong length, each fail the check
by name. The page links only relative files."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import numpy as np
from PIL import Image

from demo_modules import script
import demo_audio
import demo_page

RATE = 8000


def make_demo_folder(directory, seconds=5.0):
    """Every file the page links to, small: pictures of a few pixels, quiet sounds of `seconds`."""
    for name in demo_page.linked_files():
        path = os.path.join(directory, name)
        if name.endswith(".png"):
            Image.new("RGB", (40, 20), (200, 120, 40)).save(path)
        else:
            demo_audio.write_float_wav(path, np.zeros((int(seconds * RATE), 2)), RATE)


def check(directory):
    return subprocess.run([sys.executable, script("check_page.py"), os.path.join(directory, "index.html"),
                           "--screenshot", os.path.join(directory, "shot.png"), "--seconds", "5"],
                          capture_output=True, text=True, timeout=300)


class DemoPage(unittest.TestCase):
    def setUp(self):
        self.assertIsNotNone(shutil.which("chromium"), "chromium is missing: tools/install-deps.sh installs it")
        self.directory = tempfile.mkdtemp()
        make_demo_folder(self.directory)
        subprocess.run([sys.executable, script("demo_page.py"), self.directory], check=True)

    def tearDown(self):
        shutil.rmtree(self.directory)

    def test_links_every_file_relatively_and_nothing_from_elsewhere(self):
        with open(os.path.join(self.directory, "index.html"), encoding="utf-8") as file:
            page = file.read()
        links = set(re.findall(r'(?:src|href)="([^"#][^"]*)"', page))
        self.assertEqual(links, set(demo_page.linked_files()))
        self.assertNotIn("<script", page)

    def test_a_whole_page_loads_and_its_screenshot_is_written(self):
        run = check(self.directory)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn(f"{sum(f.endswith('.png') for f in demo_page.linked_files())} pictures", run.stdout)
        with Image.open(os.path.join(self.directory, "shot.png")) as shot:
            self.assertEqual(shot.width, 1280)
            self.assertGreater(shot.height, 600)
            # Not a blank page: the text and the pictures' colour are in it.
            self.assertGreater(len(set(shot.convert("RGB").getdata())), 20)

    def test_each_broken_file_fails_the_check_by_its_name(self):
        def remove(name):
            os.unlink(os.path.join(self.directory, name))

        def replace_with_text(name):
            with open(os.path.join(self.directory, name), "w") as file:
                file.write("not what the name says\n")

        def shorten(name):
            demo_audio.write_float_wav(os.path.join(self.directory, name), np.zeros((2 * RATE, 2)), RATE)

        pictures = [f for f in demo_page.linked_files() if f.endswith(".png")]
        sounds = [f for f in demo_page.linked_files() if f.endswith(".wav")]
        cases = [
            (remove, pictures[0], f"picture {pictures[0]} did not load"),
            (replace_with_text, pictures[-1], f"picture {pictures[-1]} did not load"),
            (remove, sounds[-1], f"audio {sounds[-1]} did not load"),
            (replace_with_text, sounds[0], f"audio {sounds[0]} did not load"),
            (shorten, sounds[1], f"audio {sounds[1]} lasts 2.000 s instead of 5 s"),
        ]
        for spoil, name, message in cases:
            with self.subTest(spoil=spoil.__name__, file=name):
                saved = os.path.join(self.directory, "saved")
                shutil.copy(os.path.join(self.directory, name), saved)
                spoil(name)
                run = check(self.directory)
                shutil.move(saved, os.path.join(self.directory, name))
                self.assertEqual(run.returncode, 1)
                self.assertEqual(len(run.stderr.splitlines()), 1, run.stderr)
                self.assertIn(message, run.stderr)
                self.assertFalse(os.path.exists(os.path.join(self.directory, "shot.png")))


if __name__ == "__main__":
    unittest.main()
