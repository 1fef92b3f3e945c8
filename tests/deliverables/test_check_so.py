#!/usr/bin/env python3
"""The Linux library check on files that each break its rules.

Reads the fixtures' paths from VT_EXTRA_EXPORT (entry points and helpers
exported without a version script), VT_SHARED_PLATFORM_TWIN (a plug-in that
needs our shared window layer), VT_PROGRAM (an executable) and VT_VST_PLUGIN
(a plug-in of the other format, checked as an LV2 binary).
"""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_so  # noqa: E402

# (file, entry names, patterns the problems must match one to one)
CASES = [
    (os.environ["VT_EXTRA_EXPORT"], check_so.ENTRY_NAMES,
     [r"exports helper, olderEntry, refuse besides", r"does not export main"]),
    (os.environ["VT_SHARED_PLATFORM_TWIN"], check_so.ENTRY_NAMES,
     [r"needs libvtplatform\.so"]),
    (os.environ["VT_VST_PLUGIN"], check_so.LV2_ENTRY_NAMES,
     [r"exports VSTPluginMain, main besides", r"does not export lv2_descriptor"]),
    (os.environ["VT_PROGRAM"], check_so.ENTRY_NAMES,
     [r"not a shared object", r"needs lib", r"needs lib", r"needs lib", r"needs lib", r"exports .* besides",
      r"does not export"]),
]


class CheckSoCatchesFaults(unittest.TestCase):
    def test_each_fixture_gives_exactly_its_problems(self):
        for path, entry_names, patterns in CASES:
            with self.subTest(path=os.path.basename(path)):
                problems = check_so.problems_of(path, entry_names)
                self.assertEqual(len(problems), len(patterns), problems)
                unmatched = list(problems)
                for pattern in patterns:
                    match = next((p for p in unmatched if re.search(pattern, p)), None)
                    self.assertIsNotNone(match, f"{pattern} in {problems}")
                    unmatched.remove(match)

    def test_a_vst2_library_is_no_vst3_binary(self):
        problems = check_so.problems_of(os.environ["VT_SHARED_PLATFORM_TWIN"], check_so.VST3_ENTRY_NAMES)
        self.assertEqual(len(problems), 3, problems)
        self.assertRegex(problems[0], r"needs libvtplatform\.so")
        self.assertRegex(problems[1], r"exports VSTPluginMain, main besides")
        self.assertRegex(problems[2], r"does not export GetPluginFactory, ModuleEntry, ModuleExit")

    def test_the_exit_code_says_whether_anything_was_found(self):
        self.assertEqual(check_so.main([os.environ["VT_EXTRA_EXPORT"]]), 1)
        self.assertEqual(check_so.main(["--lv2", os.environ["VT_EXTRA_EXPORT"]]), 1)
        self.assertEqual(check_so.main([]), 2)
        self.assertEqual(check_so.main(["--lv2"]), 2)
        self.assertEqual(check_so.main(["--vst3"]), 2)
        self.assertEqual(check_so.main(["--vst3", os.environ["VT_SHARED_PLATFORM_TWIN"]]), 1)


if __name__ == "__main__":
    unittest.main()
