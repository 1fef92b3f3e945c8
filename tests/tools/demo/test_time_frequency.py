"""The spectrogram shows a tone's frequency, finds a jump of it close to where it
happens, and the script draws its picture or reports one error line."""

import os
import subprocess
import sys
import tempfile
import unittest

import numpy as np

from demo_modules import script
import demo_audio
import time_frequency


def sine(frequency, rate, seconds):
    return np.sin(2 * np.pi * frequency * np.arange(int(seconds * rate)) / rate)


def loudest_frequencies(samples, rate):
    times, frequencies, decibels = time_frequency.spectrogram(samples, rate)
    return times, frequencies, frequencies[np.argmax(decibels, axis=0)]


class Spectrogram(unittest.TestCase):
    def test_a_sine_is_loudest_in_the_bin_of_its_frequency_in_every_frame(self):
        for rate, frequency in [(44100, 440.0), (44100, 5000.0), (48000, 12345.0), (8000, 1000.0), (44100, 60.0)]:
            with self.subTest(rate=rate, frequency=frequency):
                samples = sine(frequency, rate, 0.5)
                times, frequencies, loudest = loudest_frequencies(samples, rate)
                bin_width = frequencies[1] - frequencies[0]
                # Frames that reach past either end see the padding too; the others must all agree.
                inside = (times >= time_frequency.WINDOW_SECONDS / 2) & (times <= 0.5 - time_frequency.WINDOW_SECONDS)
                self.assertGreater(inside.sum(), 10)
                np.testing.assert_array_less(np.abs(loudest[inside] - frequency), bin_width / 2 + 1e-9)

    def test_a_jump_shows_within_a_window_of_where_it_happens_and_a_sixteenth_note_holds_several_frames(self):
        rate, jump = 44100, 0.5
        samples = np.concatenate([sine(1000.0, rate, jump), sine(3000.0, rate, jump)])
        times, _, loudest = loudest_frequencies(samples, rate)
        after = times[np.argmax(loudest > 2000.0)]
        self.assertLessEqual(abs(after - jump), time_frequency.WINDOW_SECONDS)
        # A sixteenth note at 120 bpm, 125 ms, spans several frames, so a step shows as a step.
        self.assertLess(time_frequency.WINDOW_SECONDS, 0.125 / 4)
        self.assertGreaterEqual(np.sum((times > jump) & (times < jump + 0.125)), 8)


class Script(unittest.TestCase):
    def test_draws_two_spectrograms_and_reports_a_missing_file_in_one_line(self):
        with tempfile.TemporaryDirectory() as directory:
            dry, wet, picture = (os.path.join(directory, n) for n in ("dry.wav", "wet.wav", "picture.png"))
            demo_audio.write_float_wav(dry, np.column_stack([sine(440.0, 8000, 1.0)] * 2), 8000)
            demo_audio.write_float_wav(wet, np.column_stack([sine(880.0, 8000, 1.0)] * 2), 8000)
            subprocess.run([sys.executable, script("time_frequency.py"), dry, wet, picture, "--tempo", "120"],
                           check=True)
            self.assertGreater(os.path.getsize(picture), 10000)

            failed = subprocess.run([sys.executable, script("time_frequency.py"), os.path.join(directory, "no.wav"),
                                     wet, picture, "--tempo", "120"], capture_output=True, text=True)
            self.assertEqual(failed.returncode, 1)
            self.assertEqual(len(failed.stderr.splitlines()), 1)
            self.assertIn("time_frequency: error:", failed.stderr)


if __name__ == "__main__":
    unittest.main()
