"""The transfer curve measured through the real plug-in: below the clipper's
knee the output is the input raised by the makeup, above the threshold it is
flat; the measurement itself reads a known gain right; plughost's failures
reach the user as one line."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import numpy as np

from demo_modules import built, script
import demo_audio
import transfer_curve

KNEE_DBFS = 20 * np.log10(transfer_curve.CLIPPER_KNEE)


class Measurement(unittest.TestCase):
    def test_a_known_gain_comes_out_as_that_many_decibels_at_every_level(self):
        levels = np.array([-40.0, -12.0, 0.0, 12.0])
        for gain in [1.0, 0.5, 4.0]:
            with self.subTest(gain=gain):
                def render(source, result):
                    samples, rate = demo_audio.read_wav(source)
                    demo_audio.write_float_wav(result, samples * gain, rate)
                inputs, outputs = transfer_curve.measure(render, levels)
                np.testing.assert_allclose(inputs, levels, atol=0.01)
                np.testing.assert_allclose(outputs - inputs, 20 * np.log10(gain), atol=1e-4)


class Warden(unittest.TestCase):
    def setUp(self):
        self.plughost = built("PLUGHOST")
        self.warden = built("WARDEN")

    def test_follows_the_makeup_below_the_knee_and_is_flat_above_the_threshold(self):
        levels = np.arange(-40.0, 12.0 + 0.5, 4.0)
        # Threshold parameter x gives -(1 - x) * 20 dB, and the makeup its inverse.
        for parameter, threshold_db in [(0.25, -15.0), (0.5, -10.0), (0.0, -20.0)]:
            with self.subTest(threshold_db=threshold_db):
                render = transfer_curve.plughost_renderer(self.plughost, self.warden, [f"0={parameter}"])
                inputs, outputs = transfer_curve.measure(render, levels)
                makeup = -threshold_db
                below_knee = inputs + makeup < KNEE_DBFS - 0.5
                above = inputs > threshold_db + 1.0
                self.assertGreaterEqual(below_knee.sum(), 3)
                self.assertGreaterEqual(above.sum(), 3)
                np.testing.assert_allclose(outputs[below_knee] - inputs[below_knee], makeup, atol=0.05)
                # Over 20 dB and more of input, the output moves less than a decibel, just under full scale.
                self.assertLess(np.ptp(outputs[above]), 1.0)
                self.assertTrue(np.all((outputs[above] > -1.5) & (outputs[above] <= 0.0)), outputs[above])

    def test_the_script_writes_the_picture_and_table_or_one_error_line(self):
        with tempfile.TemporaryDirectory() as directory:
            picture, table = os.path.join(directory, "curve.png"), os.path.join(directory, "curve.csv")
            subprocess.run([sys.executable, script("transfer_curve.py"), self.plughost, self.warden, picture,
                            "--param", "0=0.25", "--threshold-db", "-15", "--table", table], check=True)
            self.assertGreater(os.path.getsize(picture), 10000)
            rows = np.loadtxt(table, delimiter=",", skiprows=1)
            np.testing.assert_allclose(rows[:, 0], transfer_curve.LEVELS_DBFS, atol=0.01)

            not_a_plugin = shutil.copy(table, os.path.join(directory, "fake.so"))
            failed = subprocess.run([sys.executable, script("transfer_curve.py"), self.plughost, not_a_plugin,
                                     picture], capture_output=True, text=True)
            self.assertEqual(failed.returncode, 1)
            self.assertEqual(len(failed.stderr.splitlines()), 1, failed.stderr)
            self.assertIn("transfer_curve: error: plughost failed (4)", failed.stderr)


if __name__ == "__main__":
    unittest.main()
