#!/bin/sh
# Runs a test program on the display it is given, or, when there is none, on
# a virtual 24-bit display of its own, so the tests of windows run anywhere.
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "no DISPLAY and no xvfb-run to make one: install Debian's xvfb and xauth (tools/install-deps.sh)" >&2
  exit 1
fi
exec xvfb-run -a -s "-screen 0 1024x768x24" "$@"
