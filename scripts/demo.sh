#!/usr/bin/env bash
# Screenshots of Tarvisk at work on a machine with no display and no sound:
# starts an X server and a private PulseAudio server playing a test tone,
# runs the program, presses Start, and photographs the window in
# oscilloscope and then spectrum mode, and the screen's menu of sound
# sources. Builds nothing.
#
#   scripts/demo.sh [path/to/ombrel] [output folder]
#
# Defaults: build/app/ombrel and docs/. Writes oscilloscope.png,
# spectrum.png and source-menu.png. Everything it starts is stopped by process id on exit.
set -euo pipefail

binary="$(realpath "${1:-build/app/ombrel}")"
out="${2:-docs}"
[ -x "$binary" ] || { echo "demo.sh: no program at $binary (build it first)" >&2; exit 1; }
mkdir -p "$out"
out="$(realpath "$out")"

# shellcheck source=scripts/headless.sh
source "$(dirname "$0")/headless.sh"
headless_begin demo
headless_xvfb
headless_pulse
# 689.0625 Hz falls exactly on a bin of the 1024-point transform at 44100
# samples per second: four periods across the screen, one clean peak.
headless_tone 689.0625 60
# A second source for the menu, named as a desktop's built-in card would be.
pactl load-module module-null-sink sink_name=builtin rate=44100 channels=1 channel_map=mono \
  "sink_properties='device.description=\"Built-in Audio\"'" >/dev/null

headless_program "$binary"
app=$headless_program_pid
window="$(headless_window)" || exit 1

# The pointer leaves the window after each press, so no hint covers the picture.
headless_press "$window" start
sleep 3
import -window "$window" "$out/oscilloscope.png"
headless_press "$window" mode
sleep 1
import -window "$window" "$out/spectrum.png"
# A right-click on the screen; the menu is a window of its own, so the
# picture is taken from the screen, over the main window's place.
xdotool mousemove --window "$window" 120 60 click 3
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
# shellcheck disable=SC2153  # X, Y, WIDTH and HEIGHT come from the eval
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/source-menu.png"
xdotool key Escape
headless_press "$window" power

for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then
  echo "demo.sh: the program did not end after power" >&2
  exit 1
fi
wait "$app" || { echo "demo.sh: the program ended with code $?" >&2; exit 1; }
echo "$out/oscilloscope.png"
echo "$out/spectrum.png"
echo "$out/source-menu.png"
