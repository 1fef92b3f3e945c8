#!/usr/bin/env bash
# Installs what is missing, builds every preset, then renders the built-in demo
# signal through both plug-ins with settings that make each one audible,
# draws each render's input and output waveforms, Swirl's spectrograms,
# Warden's gain reduction and measured transfer curve, takes a picture of each
# plug-in's editor, and writes out/index.html, a page with all of it and a
# player for every render, checked in a headless browser. Everything lands in
# out/; the page's path is the last line printed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build-all.sh

bin=build/native/bin
host=$bin/plughost
python=/usr/bin/python3  # Debian's interpreter, which has the plotting modules
demo=tools/demo
mkdir -p out
written=()
missing=()

# Editors open in windows, which need a display: without one, a virtual one.
with_display() {
  if [ -n "${DISPLAY:-}" ]; then
    "$@"
  else
    xvfb-run -a -s "-screen 0 1024x768x24" "$@"
  fi
}

"$host" demo -o out/demo.wav
written+=(out/demo.wav)

# render NAME TITLE OPTIONS...: the demo through build/native/bin/NAME.so into
# out/NAME.wav and out/NAME.png.
render() {
  local name=$1 title=$2
  shift 2
  local plugin=$bin/$name.so lower
  lower=$(echo "$name" | tr '[:upper:]' '[:lower:]')
  if [ ! -f "$plugin" ]; then
    missing+=("$plugin")
    return
  fi
  with_display "$host" render "$plugin" -o "out/$lower.wav" "$@"
  "$python" tools/plughost/plot_waveforms.py out/demo.wav "out/$lower.wav" "out/$lower.png" --title "$title"
  written+=("out/$lower.wav" "out/$lower.png")
}

# Swirl at 120 beats per minute with the transport playing; both stages well
# up from their near-silent defaults (F_Trans F_FB F_Level F_Depth F_Time, then
# D_Level D_Depth D_Time). The phaser's fixed feedback makes it loud, so its
# mix stays lower than the flanger's.
render Swirl "Umber-Swirl: flanger and phaser at 120 bpm" --tempo 120 \
  --param 0=0.3 --param 1=0.2 --param 2=0.5 --param 3=0.6 --param 4=0.25 \
  --param 5=0.25 --param 6=0.8 --param 7=0.5
if [ -f out/swirl.wav ]; then
  "$python" $demo/time_frequency.py out/demo.wav out/swirl.wav out/swirl-spectrogram.png --tempo 120 \
    --title "Umber-Swirl: the stepped notches at 120 bpm"
  written+=(out/swirl-spectrogram.png)
fi

# Warden with its threshold lowered to -15 dB (and so +15 dB of makeup), its
# editor open so that its meter (parameter 3, the gain) moves and is logged.
render Warden "Stern Warden: threshold -15 dB" --param 0=0.25 --open-editor --param-log out/warden-meter.csv 3
if [ -f out/warden.wav ]; then
  "$python" $demo/gain_reduction.py out/demo.wav out/warden.wav out/warden-meter.csv out/warden-gain-reduction.png \
    --index 3 --threshold-db -15 --title "Stern Warden: gain reduction at a threshold of -15 dB"
  "$python" $demo/transfer_curve.py "$host" "$bin/Warden.so" out/warden-transfer.png --param 0=0.25 \
    --threshold-db -15 --table out/warden-transfer.csv --title "Stern Warden: transfer curve at a threshold of -15 dB"
  written+=(out/warden-meter.csv out/warden-gain-reduction.png out/warden-transfer.png out/warden-transfer.csv)
fi

# with_display COMMAND...: runs the command on $DISPLAY, or on a virtual
# 24-bit display of its own when none is set; plughost's editors need one.
with_display() {
  if [ -n "${DISPLAY:-}" ]; then
    "$@"
  else
    xvfb-run -a -s "-screen 0 1024x768x24" "$@"
  fi
}

# snapshot NAME OPTIONS...: the editor of build/native/bin/NAME.so as
# out/NAME-panel.png.
snapshot() {
  local name=$1
  shift
  local plugin=$bin/$name.so lower
  lower=$(echo "$name" | tr '[:upper:]' '[:lower:]')
  if [ ! -f "$plugin" ]; then
    missing+=("$plugin")
    return
  fi
  with_display "$host" snapshot "$plugin" -o "out/$lower-panel.png" "$@"
  written+=("out/$lower-panel.png")
}

# Swirl's panel with the knobs where the render above has them.
snapshot Swirl --param 0=0.3 --param 1=0.2 --param 2=0.5 --param 3=0.6 --param 4=0.25 \
  --param 5=0.25 --param 6=0.8 --param 7=0.5

# Warden's panel at -15 dB with the demo playing for a second and a half, so
# the meter shows the reduction.
snapshot Warden --param 0=0.25 --render-during 1.5

if [ "${#missing[@]}" -gt 0 ]; then
  echo "not rendered, plug-in not built: ${missing[*]}" >&2
  exit 1
fi

# The page, and a real browser's view of it: every picture and player loaded.
"$python" $demo/demo_page.py out
"$python" $demo/check_page.py out/index.html --screenshot out/index-screenshot.png --seconds 5
written+=(out/index.html out/index-screenshot.png)

echo "== wrote, in $(pwd)/out:"
for file in "${written[@]}"; do
  printf '  %-28s %s bytes\n' "$file" "$(stat -c %s "$file")"
done
echo "== open the page:"
echo "$(pwd)/out/index.html"
