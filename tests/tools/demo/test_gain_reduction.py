"""The gain-reduction plot reads the parameter log by index, turns the meter's
gain into decibels of reduction, finds a burst in the level envelope, and the
script draws its picture or reports one error line."""

import os
import subprocess
import sys
import tempfile
import unittest

import numpy as np

from demo_modules import script
import demo_audio
import gain_reduction


def write(directory, name, text):
    path = os.path.join(directory, name)
    with open(path, "w") as file:
        file.write(text)
    return path


class ParameterLog(unittest.TestCase):
    def test_the_column_of_the_index_asked_for(self):
        with tempfile.TemporaryDirectory() as directory:
            log = write(directory, "log.csv", "seconds,3,0\n0.5,0.25,1\n1,0.5,0.75\n")
            for index, values in [(3, [0.25, 0.5]), (0, [1.0, 0.75])]:
                with self.subTest(index=index):
                    seconds, read = gain_reduction.read_parameter_log(log, index)
                    np.testing.assert_array_equal(seconds, [0.5, 1.0])
                    np.testing.assert_array_equal(read, values)

    def test_files_that_are_not_logs_of_that_index_are_refused(self):
        with tempfile.TemporaryDirectory() as directory:
            for name, text, message in [("other index", "seconds,0\n0.5,1\n", "holds no parameter 3"),
                                        ("not a log", "time,3\n0.5,1\n", "not a parameter log"),
                                        ("no blocks", "seconds,3\n", "holds no blocks"),
                                        ("empty", "", "not a parameter log")]:
                with self.subTest(case=name):
                    with self.assertRaisesRegex(ValueError, message):
                        gain_reduction.read_parameter_log(write(directory, "log.csv", text), 3)


class Levels(unittest.TestCase):
    def test_gain_factors_become_reduction_in_decibels_down_to_the_floor(self):
        np.testing.assert_allclose(gain_reduction.reduction_db([1.0, 0.5, 0.1, 0.0]),
                                   [0.0, -6.0206, -20.0, gain_reduction.DEEPEST_SHOWN_DB], atol=1e-4)

    def test_the_envelope_holds_a_burst_in_its_window_at_its_level(self):
        rate = 8000
        samples = np.full((rate, 2), 0.01)
        samples[4000:4040, 1] = -0.5  # 5 ms from 0.5 s, in the right channel only
        times, levels = gain_reduction.peak_envelope(samples, rate)
        loudest = np.argmax(levels)
        self.assertAlmostEqual(times[loudest], 0.505, places=6)
        self.assertAlmostEqual(levels[loudest], 20 * np.log10(0.5), places=6)
        self.assertAlmostEqual(levels[0], -40.0, places=6)


class Script(unittest.TestCase):
    def test_draws_the_picture_and_reports_a_log_without_the_index_in_one_line(self):
        with tempfile.TemporaryDirectory() as directory:
            signal = np.column_stack([np.linspace(-1, 1, 8000)] * 2)
            audio = os.path.join(directory, "a.wav")
            demo_audio.write_float_wav(audio, signal, 8000)
            log = write(directory, "log.csv", "seconds,3\n0.5,0.5\n1,1\n")
            picture = os.path.join(directory, "picture.png")
            subprocess.run([sys.executable, script("gain_reduction.py"), audio, audio, log, picture, "--index", "3",
                            "--threshold-db", "-10"], check=True)
            self.assertGreater(os.path.getsize(picture), 10000)

            failed = subprocess.run([sys.executable, script("gain_reduction.py"), audio, audio, log, picture,
                                     "--index", "2"], capture_output=True, text=True)
            self.assertEqual(failed.returncode, 1)
            self.assertEqual(len(failed.stderr.splitlines()), 1, failed.stderr)
            self.assertIn("gain_reduction: error:", failed.stderr)


if __name__ == "__main__":
    unittest.main()
