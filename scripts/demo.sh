#!/usr/bin/env bash
# Screenshots of Tarvisk at work on a machine with no display and no sound:
# starts an X server and a private PulseAudio server playing a test tone,
# runs the program, presses Start, and photographs the window in
# oscilloscope and then spectrum mode. Builds nothing.
#
#   scripts/demo.sh [path/to/ombrel] [output folder]
#
# Defaults: build/app/ombrel and docs/. Writes oscilloscope.png and
# spectrum.png. Everything it starts is stopped by process id on exit.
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
headless_press "$window" power

for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then
  echo "demo.sh: the program did not end after power" >&2
  exit 1
fi
wait "$app" || { echo "demo.sh: the program ended with code $?" >&2; exit 1; }
echo "$out/oscilloscope.png"
echo "$out/spectrum.png"
