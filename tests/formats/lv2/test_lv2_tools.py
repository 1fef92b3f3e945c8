#!/usr/bin/env python3
"""The bundles through the format's own tools: the validator finds nothing
in either description, and the command-line host that applies a plug-in to
a file renders what plughost renders through the other format's library
without time information.

Reads the bundles' folder from VT_LV2_FOLDER, plughost's path from
VT_PLUGHOST and the other format's libraries from VT_VST_FOLDER.
"""

import os
import shutil
import struct
import subprocess
import tempfile
import unittest

LV2_FOLDER = os.environ["VT_LV2_FOLDER"]
PLUGHOST = os.environ["VT_PLUGHOST"]
VST_FOLDER = os.environ["VT_VST_FOLDER"]

# (plug-in, URI, settings as (parameter index, port symbol, value))
PLUGINS = [
    ("Swirl", "urn:velmora-tonal-works:swirl",
     [(2, "F_Level", 0.7), (3, "F_Depth", 0.8), (4, "F_Time", 0.0), (5, "D_Level", 0.6), (6, "D_Depth", 0.9)]),
    ("Warden", "urn:velmora-tonal-works:warden", [(0, "Thresh", 0.2), (1, "Attack", 0.05), (2, "Release", 0.3)]),
]


def tool(name):
    path = shutil.which(name)
    if path is None:
        raise AssertionError(f"{name} is not installed (tools/install-deps.sh installs it)")
    return path


def samples_of(path):
    """The bytes of a WAV file's data chunk."""
    with open(path, "rb") as wav:
        data = wav.read()
    at = 12
    while at + 8 <= len(data):
        chunk, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if chunk == b"data":
            return data[at + 8:at + 8 + size]
        at += 8 + size + (size & 1)
    raise AssertionError(f"{path} has no data chunk")


def run(command, **options):
    result = subprocess.run(command, capture_output=True, text=True, **options)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(command)} ended with {result.returncode}: {result.stderr}")
    return result


class Lv2Tools(unittest.TestCase):
    def test_the_validator_finds_nothing_in_either_bundle(self):
        validate = tool("lv2_validate")
        tool("sord_validate")
        for plugin, _, _ in PLUGINS:
            with self.subTest(plugin=plugin):
                bundle = os.path.join(LV2_FOLDER, f"{plugin}.lv2")
                files = sorted(os.path.join(bundle, f) for f in os.listdir(bundle) if f.endswith(".ttl"))
                self.assertIn(os.path.join(bundle, "manifest.ttl"), files)
                result = subprocess.run([validate, *files], capture_output=True, text=True)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                # The validator names each vocabulary file it skips; any other line is a finding.
                findings = [line for line in (result.stdout + result.stderr).splitlines()
                            if line.strip() and not line.startswith("Skipping file")
                            and not line.startswith("Found 0 errors")]
                self.assertEqual(findings, [])
                self.assertIn("Found 0 errors", result.stdout + result.stderr)

    def test_the_file_host_renders_as_plughost_renders_the_other_format_without_time(self):
        apply = tool("lv2apply")
        environment = dict(os.environ, LV2_PATH=LV2_FOLDER)
        with tempfile.TemporaryDirectory() as folder:
            source = os.path.join(folder, "demo.wav")
            run([PLUGHOST, "demo", "-o", source])
            for plugin, uri, settings in PLUGINS:
                with self.subTest(plugin=plugin):
                    applied = os.path.join(folder, f"{plugin}-lv2.wav")
                    controls = [argument for _, symbol, value in settings for argument in ("-c", symbol, str(value))]
                    run([apply, "-i", source, "-o", applied, *controls, uri], env=environment)
                    rendered = os.path.join(folder, f"{plugin}-vst.wav")
                    parameters = [argument for index, _, value in settings for argument in ("--param", f"{index}={value}")]
                    run([PLUGHOST, "render", os.path.join(VST_FOLDER, f"{plugin}.so"), "-i", source, "-o", rendered,
                         "--no-time-info", *parameters])
                    self.assertEqual(len(samples_of(applied)), len(samples_of(rendered)))
                    self.assertTrue(samples_of(applied) == samples_of(rendered), "the renders differ")
                    self.assertFalse(samples_of(applied) == samples_of(source), "the plug-in changed nothing")


if __name__ == "__main__":
    unittest.main()
