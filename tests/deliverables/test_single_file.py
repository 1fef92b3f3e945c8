#!/usr/bin/env python3
"""Each Linux plug-in is the whole plug-in: copied alone into an empty folder,
it loads in plughost and renders, on a machine with no display.

Reads plughost's path from VT_PLUGHOST and the plug-ins' from VT_PLUGINS
(separated by colons).
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

PLUGHOST = os.environ["VT_PLUGHOST"]
PLUGINS = os.environ["VT_PLUGINS"].split(":")
EFFECT_NAMES = {"Swirl.so": "Umber-Swirl", "Warden.so": "Stern Warden"}


class SingleFilePlugins(unittest.TestCase):
    def test_each_plugin_alone_in_a_folder_loads_and_renders_without_a_display(self):
        environment = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "LD_LIBRARY_PATH")}
        for built in PLUGINS:
            name = os.path.basename(built)
            with self.subTest(plugin=name), tempfile.TemporaryDirectory() as folder:
                alone = os.path.join(folder, name)
                shutil.copy(built, alone)
                self.assertEqual(os.listdir(folder), [name])

                info = subprocess.run([PLUGHOST, "info", alone], capture_output=True, text=True, env=environment)
                self.assertEqual(info.returncode, 0, info.stderr)
                self.assertIn(EFFECT_NAMES[name], info.stdout)

                rendered = os.path.join(folder, "out.wav")
                render = subprocess.run([PLUGHOST, "render", alone, "-o", rendered], capture_output=True, text=True,
                                        env=environment)
                self.assertEqual(render.returncode, 0, render.stderr)
                self.assertGreater(os.path.getsize(rendered), 44100 * 5 * 2 * 4)


if __name__ == "__main__":
    unittest.main()
