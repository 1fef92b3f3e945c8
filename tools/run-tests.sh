#!/usr/bin/env bash
# Installs what is missing, builds every preset and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build-all.sh

echo "== tests: native"
ctest --preset native

# The Windows builds run under Wine; tests that open windows need a display,
# at 24 bits so that pixels compare exactly. The "wine" tests compare with the
# native build, the "gui" tests start displays of their own. Wine's server
# must be gone before the display it draws on.
for preset in win32 win64; do
  echo "== tests: $preset (Wine)"
  WINEPREFIX=$PWD/build/wineprefix-$preset xvfb-run -a -s "-screen 0 1024x768x24" \
    bash -c 'ctest --preset "$1"; status=$?; wineserver -w; exit $status' ctest "$preset"
done

echo "== package"
bash tools/package.sh
