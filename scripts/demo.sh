#!/usr/bin/env bash
# Screenshots of Tarvisk at work on a machine with no display and no sound:
# starts an X server and a private PulseAudio server playing a test tone,
# runs the program, presses Start, and photographs the window in
# oscilloscope and then spectrum mode, the screen's menu with its submenu of
# sound sources, a triggered trace beside the readouts window, the
# spectrum in decibels with peak hold, the analyser with a quiet tone beside
# a loud one, and a 100 Hz tone at 50 ms per screen with a falling trigger
# at 50 %. Builds nothing.
#
#   scripts/demo.sh [path/to/ombrel] [output folder]
#
# Defaults: build/app/ombrel and docs/. Writes oscilloscope.png,
# spectrum.png, menu.png, readouts.png, decibels.png, analyser.png and
# span.png. Everything it starts is stopped by process id on exit.
set -euo pipefail

binary="$(realpath "${1:-build/app/ombrel}")"
out="${2:-docs}"
[ -x "$binary" ] || { echo "demo.sh: no program at $binary (build it first)" >&2; exit 1; }
mkdir -p "$out"
out="$(realpath "$out")"

# shellcheck source=scripts/headless.sh
source "$(dirname "$0")/headless.sh"
# Room for the readouts beside the window and the submenu beside the menu.
headless_session demo 1024x600
# 689.0625 Hz falls exactly on a bin of the 1024-point transform at 44100
# samples per second: four periods across the screen, one clean peak.
headless_tone 689.0625 60
first_tone=("${headless_pids[@]: -2}")
# A second source for the menu, named as a desktop's built-in card would be.
pactl load-module module-null-sink sink_name=builtin rate=44100 channels=1 channel_map=mono \
  "sink_properties='device.description=\"Built-in Audio\"'" >/dev/null

# The readouts in English, as the README is. The pointer leaves the window
# after each press, so no hint covers the picture.
LC_ALL=C.UTF-8 headless_capture "$binary"
app=$headless_program_pid window=$headless_program_window
eval "$(xdotool getwindowgeometry --shell "$window")"
# shellcheck disable=SC2153  # X, Y, WIDTH and HEIGHT come from the eval
left=$X top=$Y width=$WIDTH height=$HEIGHT

# Sends keys to the window, focused first.
keys() { xdotool windowfocus --sync "$window" key "$@"; }

sleep 3
import -window "$window" "$out/oscilloscope.png"
headless_press "$window" mode
sleep 1
import -window "$window" "$out/spectrum.png"
# A right-click on the screen, and the pointer on "Источник", the first
# entry, which opens the submenu of sources. The menus are windows of their
# own, so the picture is taken from the screen, over the main window's place
# and the room to its right.
xdotool mousemove --window "$window" 120 60 click 3
sleep 0.5
xdotool mousemove_relative 30 12
sleep 1.5
import -window root -crop "$((width + 200))x${height}+${left}+${top}" +repage "$out/menu.png"
xdotool key Escape key Escape
sleep 0.3

# Back to the oscilloscope: the trace triggered (T), the readouts open (M).
headless_press "$window" mode
keys t m
sleep 2
readouts="$(xdotool search --onlyvisible --name '^Readouts$' | head -n1)"
[ -n "$readouts" ] || { echo "demo.sh: no readouts window" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$readouts")"
import -window root -crop "$((X + WIDTH - left))x${height}+${left}+${top}" +repage \
  "$out/readouts.png"

# The spectrum in decibels (D) at the gain's middle depth (70 dB) with peak
# hold (P), while a second tone plays for a second and stops: its peak
# stays held.
headless_press "$window" mode
keys t d p
xdotool windowfocus --sync "$window" key --repeat 5 Down
headless_tone 3000 1
sleep 3
import -window "$window" "$out/decibels.png"

# The analyser: peak hold off, the screen 120 dB deep, Hann (W) at 4096
# (L twice), while a -80 dBFS tone at 2 kHz plays beside the -6 dBFS one.
keys p
xdotool windowfocus --sync "$window" key --repeat 10 Down
keys w l l
headless_tone 2000 5 0.0001
sleep 3
import -window "$window" "$out/analyser.png"
headless_press "$window" power

for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then
  echo "demo.sh: the program did not end after power" >&2
  exit 1
fi
wait "$app" || { echo "demo.sh: the program ended with code $?" >&2; exit 1; }

# A 100 Hz tone alone at 50 ms per screen, the trigger falling at 50 %: the
# time per screen and the trigger as the program remembers them, in place
# of what the first run left.
for pid in "${first_tone[@]}"; do headless_stop "$pid"; done
headless_tone 100 30
printf '[functions]\ntrigger=true\n[scope]\nspan=50\n[trigger]\nslope=falling\nposition=50\n' \
  >"$HOME/.config/Tarvisk/Ombrel.conf"
LC_ALL=C.UTF-8 headless_capture "$binary"
app=$headless_program_pid window=$headless_program_window
sleep 2
import -window "$window" "$out/span.png"
headless_press "$window" power
wait "$app" || { echo "demo.sh: the program ended with code $?" >&2; exit 1; }
for picture in oscilloscope spectrum menu readouts decibels analyser span; do echo "$out/$picture.png"; done
