"""The VST 3 bundles as a host finds them: the documented folders, and module
info that a strict JSON parser reads, naming the class ids worked out by hand
from the guideline for replacing a VST 2 plug-in."""
import json
import os
import unittest

BIN = os.environ["VT_BIN"]
ARCHITECTURE = os.environ["VT_ARCHITECTURE"]
BINARY_SUFFIX = os.environ["VT_BINARY_SUFFIX"]

PLUGINS = {
    "Swirl": {
        "effect": "Umber-Swirl",
        "component": "56535456545553756D6265722D737769",
        "controller": "56534556545553756D6265722D737769",
        "subcategories": ["Fx", "Modulation"],
    },
    "Warden": {
        "effect": "Stern Warden",
        "component": "56535456544C49737465726E20776172",
        "controller": "56534556544C49737465726E20776172",
        "subcategories": ["Fx", "Dynamics"],
    },
}


def refuse_duplicates(pairs):
    keys = [key for key, _ in pairs]
    if len(keys) != len(set(keys)):
        raise ValueError(f"duplicate keys in {keys}")
    return dict(pairs)


def refuse_constant(name):
    raise ValueError(f"{name} is not plain JSON")


def read_module_info(bundle):
    path = os.path.join(BIN, bundle + ".vst3", "Contents", "Resources", "moduleinfo.json")
    with open(path, encoding="utf-8") as file:
        return json.loads(file.read(), object_pairs_hook=refuse_duplicates, parse_constant=refuse_constant)


class PluginBundles(unittest.TestCase):
    def test_each_bundle_has_the_documented_folders(self):
        for name in PLUGINS:
            with self.subTest(name):
                contents = os.path.join(BIN, name + ".vst3", "Contents")
                self.assertTrue(os.path.isdir(os.path.join(contents, ARCHITECTURE)))
                self.assertTrue(os.path.isfile(os.path.join(contents, "Resources", "moduleinfo.json")))

    def test_module_info_names_the_factory_and_the_one_class(self):
        for name, expected in PLUGINS.items():
            with self.subTest(name):
                info = read_module_info(name)
                self.assertEqual(info["Name"], name)
                factory = info["Factory Info"]
                self.assertEqual(factory["Vendor"], "Velmora Tonal Works")
                self.assertTrue(factory["URL"].startswith("https://"))
                self.assertTrue(factory["E-Mail"].startswith("mailto:"))
                self.assertIs(factory["Flags"]["Unicode"], True)
                # The component is its own controller: one class, and the
                # controller variant of the id is nowhere.
                (component,) = info["Classes"]
                self.assertEqual(component["CID"], expected["component"])
                self.assertEqual(component["Category"], "Audio Module Class")
                self.assertEqual(component["Name"], expected["effect"])
                self.assertEqual(component["Sub Categories"], expected["subcategories"])
                self.assertEqual(component["Cardinality"], 2147483647)
                self.assertNotIn(expected["controller"], json.dumps(info))
                self.assertEqual(component["Version"], info["Version"])

    def test_the_two_plugins_share_no_class_id(self):
        ids = [entry["CID"] for name in PLUGINS for entry in read_module_info(name)["Classes"]]
        self.assertEqual(len(ids), len(set(ids)))


class FixtureBundle(unittest.TestCase):
    """A bundle with a binary and texts that must be escaped."""

    def test_binary_lands_in_the_architecture_folder(self):
        binary = os.path.join(BIN, "OddFixture.vst3", "Contents", ARCHITECTURE, "OddFixture" + BINARY_SUFFIX)
        self.assertTrue(os.path.isfile(binary), binary)

    def test_texts_survive_escaping(self):
        info = read_module_info("OddFixture")
        self.assertEqual(info["Factory Info"]["Vendor"], "Odd & Sons")
        (component,) = info["Classes"]
        self.assertEqual(component["Name"], 'Odd "Quote" \\ Tab\t')
        self.assertEqual(component["Sub Categories"], ["Fx"])


if __name__ == "__main__":
    unittest.main()
