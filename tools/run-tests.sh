#!/usr/bin/env bash
# Installs what is missing, builds every preset and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build-all.sh

echo "== tests: native"
ctest --preset native

# The whole suite again with AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer (the test preset says why thread-storage tracking is off).
echo "== tests: asan"
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan

# The whole suite again with ThreadSanitizer: the editors' own pump threads
# against the host's closes, plughost's audio thread, the concurrency tests.
# Tests that open windows share one virtual display at 24 bits.
echo "== tests: tsan"
cmake --preset tsan >/dev/null
cmake --build --preset tsan
xvfb-run -a -s "-screen 0 1024x768x24" ctest --preset tsan

# Each plug-in's fuzz target for a minute, from the seed corpus.
echo "== fuzz"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
ctest --preset fuzz

# The Windows builds run under Wine; tests that open windows need a display,
# at 24 bits so that pixels compare exactly. The "wine" tests compare with the
# native build, the "gui" tests start displays of their own. Wine's server
# must be gone before the display it draws on; one that lingers after a
# timed-out test is killed, and named, rather than waited for.
for preset in win32 win64; do
  echo "== tests: $preset (Wine)"
  WINEPREFIX=$PWD/build/wineprefix-$preset xvfb-run -a -s "-screen 0 1024x768x24" \
    bash -c 'ctest --preset "$1"; status=$?
             timeout 120 wineserver -w || { echo "the Wine server still ran 120 s after the tests: killed"; wineserver -k; }
             exit $status' ctest "$preset"
done

echo "== package"
bash tools/package.sh
