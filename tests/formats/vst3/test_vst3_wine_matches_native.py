#!/usr/bin/env python3
"""Each Windows VST 3 binary under Wine against the native VST 2 build.

vst3_render_dump.exe renders the Windows bundle's binary under Wine, and the
native build's vst3_render_dump renders the native VST 2 library, at the same
settings, tempo and blocks; the two outputs must agree sample for sample
within the few units in the last place that the systems' math libraries may
differ by (as the VST 2 builds are compared).

Reads VT_WINE, VT_WINDOWS_BIN (the Windows build's bin folder) and
VT_NATIVE_BIN (the native build's). A missing native build is a failure that
names the folder, never a skip.
"""

import os
import struct
import subprocess
import tempfile
import unittest

WINE = os.environ.get("VT_WINE", "wine")
WINDOWS_BIN = os.environ["VT_WINDOWS_BIN"]
NATIVE_BIN = os.environ["VT_NATIVE_BIN"]
WINDOWS_ARCHITECTURE = os.environ["VT_ARCHITECTURE"]
ULP_TOLERANCE = 4
RUN_TIMEOUT_SECONDS = 180


def ordered(bits):
    """A float's bits as an integer that counts units in the last place."""
    return bits if bits < 0x80000000 else 0x80000000 - bits


def read_floats(path):
    with open(path, "rb") as file:
        data = file.read()
    return struct.unpack(f"<{len(data) // 4}I", data)


class WindowsVst3MatchesNativeVst2(unittest.TestCase):
    def test_each_plugin_renders_alike(self):
        native_dump = os.path.join(NATIVE_BIN, "vst3_render_dump")
        self.assertTrue(os.path.isfile(native_dump),
                        f"{native_dump} is missing: build the native preset first")
        for name in ("Swirl", "Warden"):
            with self.subTest(name), tempfile.TemporaryDirectory() as work:
                windows_out = os.path.join(work, "windows.raw")
                native_out = os.path.join(work, "native.raw")
                binary = os.path.join(WINDOWS_BIN, name + ".vst3", "Contents", WINDOWS_ARCHITECTURE, name + ".vst3")
                subprocess.run([WINE, os.path.join(WINDOWS_BIN, "vst3_render_dump.exe"), name, "Z:" + binary,
                                "Z:" + windows_out], check=True, timeout=RUN_TIMEOUT_SECONDS,
                               stdout=subprocess.DEVNULL)
                subprocess.run([native_dump, name, os.path.join(NATIVE_BIN, name + ".so"), native_out],
                               check=True, timeout=RUN_TIMEOUT_SECONDS)
                windows = read_floats(windows_out)
                native = read_floats(native_out)
                self.assertEqual(len(windows), len(native))
                self.assertGreater(len(native), 0)
                worst = max(abs(ordered(a) - ordered(b)) for a, b in zip(windows, native))
                if worst:
                    print(f"{name}: largest difference {worst} units in the last place")
                self.assertLessEqual(worst, ULP_TOLERANCE)


if __name__ == "__main__":
    unittest.main()
