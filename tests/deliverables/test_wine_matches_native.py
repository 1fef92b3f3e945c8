#!/usr/bin/env python3
"""The Windows build under Wine against the native build, through plughost.

Each plug-in DLL, loaded by plughost.exe under Wine, must report the same
`info` as the native library in the native plughost, keep its state byte for
byte through every kind of state file (saved under one system and loaded
under the other, too), and render the demo signal with the demo settings to
the same samples as the native build.

Reads from the environment: VT_WINE (the program that runs Windows
executables), VT_WINDOWS_BIN (the Windows build's bin folder) and
VT_NATIVE_BIN (the native build's bin folder). A missing native build is a
failure that names the folder, never a skip.
"""

import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

WINE = os.environ.get("VT_WINE", "wine")
WINDOWS_BIN = os.environ.get("VT_WINDOWS_BIN", "")
NATIVE_BIN = os.environ.get("VT_NATIVE_BIN", "")

# A plughost run under Wine pays for the Wine start; a fresh prefix takes longer.
RUN_TIMEOUT_SECONDS = 180

# Largest distance allowed between two renders of the same sample, in units in
# the last place. Both builds compute in single precision with no fused
# multiply-add; what remains is the math library's exp, tanh, pow and log10.
# The renders have been bit-identical, so any difference at all is printed.
ULP_TOLERANCE = 4

# (plug-in, settings of tools/run-demo.sh, state sizes by kind)
PLUGINS = [
    ("Swirl",
     ["--tempo", "120",
      "--param", "0=0.3", "--param", "1=0.2", "--param", "2=0.5", "--param", "3=0.6",
      "--param", "4=0.25", "--param", "5=0.25", "--param", "6=0.8", "--param", "7=0.5"],
     {"bank": 448, "preset": 32}),
    # Warden keeps no chunks, so its state files hold its four parameter values.
    ("Warden", ["--param", "0=0.25"], {"bank": 16, "preset": 16}),
]


class Host:
    """One build's plughost and plug-ins, run with the work folder as its current folder."""

    def __init__(self, name, bin_dir, program, plugin_suffix, launcher):
        self.name = name
        self.bin_dir = bin_dir
        self.program = os.path.join(bin_dir, program)
        self.plugin_suffix = plugin_suffix
        self.launcher = launcher

    def plugin(self, name):
        path = os.path.join(self.bin_dir, name + self.plugin_suffix)
        # Windows programs see the Unix root as drive Z.
        return "Z:" + path if self.launcher else path

    def run(self, workdir, *arguments):
        command = self.launcher + [self.program, *arguments]
        # Files rather than pipes: the Wine services that the first Windows
        # program starts inherit its handles and would hold a pipe open.
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            try:
                result = subprocess.run(command, cwd=workdir, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                        timeout=RUN_TIMEOUT_SECONDS)
            except subprocess.TimeoutExpired:
                raise AssertionError(f"{self.name}: {' '.join(command)} did not end within {RUN_TIMEOUT_SECONDS} s")
            out.seek(0)
            err.seek(0)
            if result.returncode != 0:
                raise AssertionError(f"{self.name}: {' '.join(command)} exited with {result.returncode}: "
                                     f"{err.read().decode().strip()}")
            # Console output of a Windows program has CRLF line ends.
            return out.read().decode().replace("\r\n", "\n")


def read_float_wav(path):
    """The samples of a 32-bit float WAV file, interleaved, as raw 32-bit patterns."""
    with open(path, "rb") as file:
        data = file.read()
    if data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise AssertionError(f"{path} is not a WAV file")
    position, fmt, samples = 12, None, None
    while position + 8 <= len(data):
        chunk_id, size = struct.unpack_from("<4sI", data, position)
        body = data[position + 8:position + 8 + size]
        if chunk_id == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", body)
        elif chunk_id == b"data":
            samples = body
        position += 8 + size + (size & 1)
    if fmt is None or samples is None:
        raise AssertionError(f"{path} lacks its format or its samples")
    tag, channels, rate, _, _, bits = fmt
    if tag not in (3, 0xFFFE) or bits != 32:
        raise AssertionError(f"{path} is not 32-bit float (tag {tag}, {bits} bits)")
    return channels, rate, list(struct.unpack(f"<{len(samples) // 4}I", samples))


def ordered(bits):
    """Maps a float's bit pattern onto a line on which neighbouring floats are one apart."""
    return -(bits & 0x7FFFFFFF) if bits & 0x80000000 else bits


def as_float(bits):
    return struct.unpack("<f", struct.pack("<I", bits))[0]


def compare_renders(a, b):
    """(samples, identical samples, largest distance in ULP, largest absolute difference)."""
    identical, largest_ulp, largest_abs = 0, 0, 0.0
    for x, y in zip(a, b):
        if x == y:
            identical += 1
            continue
        largest_ulp = max(largest_ulp, abs(ordered(x) - ordered(y)))
        largest_abs = max(largest_abs, abs(as_float(x) - as_float(y)))
    return len(a), identical, largest_ulp, largest_abs


def read_bytes(path):
    with open(path, "rb") as file:
        return file.read()


def setUpModule():
    global native, windows
    problems = []
    if not os.path.isfile(os.path.join(NATIVE_BIN, "plughost")):
        problems.append(f"no native build: {NATIVE_BIN}/plughost is missing "
                        "(cmake --preset native && cmake --build --preset native)")
    if not os.path.isfile(os.path.join(WINDOWS_BIN, "plughost.exe")):
        problems.append(f"no Windows build: {WINDOWS_BIN}/plughost.exe is missing")
    if shutil.which(WINE) is None:
        problems.append(f"{WINE} is not installed")
    if problems:
        raise RuntimeError("; ".join(problems))
    native = Host("native", NATIVE_BIN, "plughost", ".so", [])
    windows = Host("Wine", WINDOWS_BIN, "plughost.exe", ".dll", [WINE])


class WineMatchesNative(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.workdir = tempfile.mkdtemp(prefix="wine-vs-native-")
        # The input of every render: the demo signal, as the native host writes it.
        native.run(cls.workdir, "demo", "-o", "demo.wav")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.workdir)

    def file(self, name):
        return os.path.join(self.workdir, name)

    def test_info_is_the_same(self):
        for plugin, _, _ in PLUGINS:
            with self.subTest(plugin=plugin):
                texts = {}
                for host in (native, windows):
                    report = json.loads(host.run(self.workdir, "info", host.plugin(plugin), "--json"))
                    self.assertEqual(report.pop("effectName"), {"Swirl": "Umber-Swirl",
                                                                 "Warden": "Stern Warden"}[plugin])
                    del report["file"]
                    text = host.run(self.workdir, "info", host.plugin(plugin))
                    # The first line names the library's file, which differs.
                    texts[host.name] = (report, text.split("\n", 1)[1])
                self.assertEqual(texts["Wine"][0], texts["native"][0])
                self.assertEqual(texts["Wine"][1], texts["native"][1])

    def test_state_files_keep_every_byte_across_systems(self):
        for plugin, settings, sizes in PLUGINS:
            for kind, size in sizes.items():
                with self.subTest(plugin=plugin, kind=kind):
                    self.check_state_round_trips(plugin, settings, kind, size)

    def check_state_round_trips(self, plugin, settings, kind, size):
        saved = {}
        for host in (native, windows):
            name = f"{host.name}-{kind}.state"
            host.run(self.workdir, "render", host.plugin(plugin), "-i", "demo.wav", "-o", "scratch.wav",
                     *settings, "--save-state", name, f"--{kind}")
            saved[host.name] = read_bytes(self.file(name))
        self.assertEqual(len(saved["native"]), size)
        self.assertEqual(saved["Wine"], saved["native"])
        # Each state loaded into a fresh instance on each system comes back unchanged.
        for source in (native, windows):
            for host in (native, windows):
                again = f"{source.name}-into-{host.name}-{kind}.state"
                host.run(self.workdir, "render", host.plugin(plugin), "-i", "demo.wav", "-o", "scratch.wav",
                         "--load-state", f"{source.name}-{kind}.state", "--save-state", again, f"--{kind}")
                self.assertEqual(read_bytes(self.file(again)), saved[source.name], again)

    def test_demo_renders_are_the_same_sample_for_sample(self):
        windows.run(self.workdir, "demo", "-o", "demo-Wine.wav")
        demo = read_float_wav(self.file("demo.wav"))
        self.assertEqual(read_float_wav(self.file("demo-Wine.wav")), demo, "the demo signals differ")
        for plugin, settings, _ in PLUGINS:
            with self.subTest(plugin=plugin):
                renders = {}
                for host in (native, windows):
                    name = f"{plugin}-{host.name}.wav"
                    host.run(self.workdir, "render", host.plugin(plugin), "-i", "demo.wav", "-o", name,
                             *settings)
                    renders[host.name] = read_float_wav(self.file(name))
                channels, rate, samples = renders["native"]
                self.assertEqual(renders["Wine"][:2], (channels, rate))
                self.assertEqual(len(renders["Wine"][2]), len(samples))
                # The settings change the signal, so agreement means something.
                self.assertNotEqual(samples, demo[2])
                count, identical, ulp, difference = compare_renders(samples, renders["Wine"][2])
                print(f"{plugin}: {identical}/{count} samples bit-identical, largest difference "
                      f"{ulp} ULP ({difference:.3g})", file=sys.stderr)
                self.assertLessEqual(ulp, ULP_TOLERANCE)


if __name__ == "__main__":
    unittest.main(verbosity=2)
