#!/usr/bin/env python3
"""Checks a Linux plug-in library as a host meets it, from readelf's view.

    check_so.py [--lv2 | --vst3] LIBRARY [LIBRARY ...]

Each library must be a 64-bit ELF shared object for x86-64 that is the
whole plug-in: it needs only the C and C++ runtime libraries every Linux
system has (nothing of ours, no X or audio library), and it exports
VSTPluginMain and main and nothing else, both at one address; with --lv2,
the binary of an LV2 bundle, lv2_descriptor and, for its editor,
lv2ui_descriptor, and nothing else; with --vst3, the binary of a VST 3
bundle, GetPluginFactory, ModuleEntry and ModuleExit and nothing else. Every problem
found is printed on a line of its own; the exit code is 0 only when there
is none.
"""

import subprocess
import sys

ENTRY_NAMES = {"VSTPluginMain", "main"}
LV2_ENTRY_NAMES = {"lv2_descriptor"}
# Exported besides the entry point by a binary that carries its editor.
LV2_OPTIONAL_NAMES = {"lv2ui_descriptor"}
VST3_ENTRY_NAMES = {"GetPluginFactory", "ModuleEntry", "ModuleExit"}

# What each kind of binary exports: its entry points and what it may add.
KINDS = {
    "--lv2": (LV2_ENTRY_NAMES, LV2_OPTIONAL_NAMES),
    "--vst3": (VST3_ENTRY_NAMES, frozenset()),
}

# The runtime of every distribution a host runs on.
SYSTEM_LIBRARIES = {
    "libc.so.6", "libm.so.6", "libstdc++.so.6", "libgcc_s.so.1",
    "ld-linux-x86-64.so.2", "libdl.so.2", "libpthread.so.0",
}


def readelf(*arguments):
    return subprocess.run(["readelf", "--wide", *arguments], check=True, capture_output=True, text=True).stdout


def problems_of(path, entry_names=ENTRY_NAMES, optional_names=frozenset()):
    found = []
    header = readelf("--file-header", path)
    if "ELF64" not in header or "Advanced Micro Devices X86-64" not in header:
        found.append(f"{path}: not a 64-bit x86-64 ELF file")
    if "DYN (Shared object file)" not in header:
        found.append(f"{path}: not a shared object")

    for line in readelf("--dynamic", path).splitlines():
        if "(NEEDED)" in line:
            needed = line.split("[", 1)[1].rstrip("]")
            if needed not in SYSTEM_LIBRARIES:
                found.append(f"{path}: needs {needed}, which is not a system library")

    exported = {}
    for line in readelf("--dyn-syms", path).splitlines():
        fields = line.split()
        # Num: Value Size Type Bind Vis Ndx Name
        if len(fields) < 8 or not fields[0].rstrip(":").isdigit():
            continue
        value, bind, ndx, name = fields[1], fields[4], fields[6], fields[7]
        if ndx == "UND" or bind == "LOCAL":
            continue
        exported[name.split("@")[0]] = value
    extra = sorted(set(exported) - entry_names - optional_names)
    if extra:
        found.append(f"{path}: exports {', '.join(extra)} besides the entry point")
    missing = sorted(entry_names - set(exported))
    if missing:
        found.append(f"{path}: does not export {', '.join(missing)}")
    elif entry_names == ENTRY_NAMES and len({exported[name] for name in entry_names}) != 1:
        found.append(f"{path}: VSTPluginMain and main are not one function")
    return found


def main(arguments):
    entry_names, optional_names = ENTRY_NAMES, frozenset()
    if arguments[:1] and arguments[0] in KINDS:
        (entry_names, optional_names), arguments = KINDS[arguments[0]], arguments[1:]
    if not arguments:
        print("usage: check_so.py [--lv2 | --vst3] LIBRARY [LIBRARY ...]", file=sys.stderr)
        return 2
    problems = [problem for path in arguments for problem in problems_of(path, entry_names, optional_names)]
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
