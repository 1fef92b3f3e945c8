"""Finds the demo's scripts for the tests beside this file."""

import os
import sys

REPOSITORY = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
DEMO = os.path.join(REPOSITORY, "tools", "demo")
sys.path.insert(0, DEMO)


def script(name):
    return os.path.join(DEMO, name)


def built(variable):
    """A build product whose path CTest hands over in an environment variable."""
    path = os.environ.get(variable)
    if not path or not os.path.isfile(path):
        raise AssertionError(f"{variable} does not name a built file (it is {path!r}); run the test through ctest")
    return path
