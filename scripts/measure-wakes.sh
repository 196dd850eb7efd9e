#!/usr/bin/env bash
# How often Tarvisk's window thread wakes while it captures: starts an X
# server and a private PulseAudio server playing a tone, runs Tarvisk and
# presses Start. For the oscilloscope, then the spectrum, at 44100
# samples/s, it counts each thread's wake-ups (voluntary context switches,
# from /proc), then, over as many seconds again, sorts the window thread's
# sleeps by where it fell asleep: in its event loop, which the capture wakes
# once a frame, or on a futex, chiefly where Qt waits for the X server's
# answer before it paints (perf, where it may trace). Builds nothing.
#
#   scripts/measure-wakes.sh [path/to/ombrel] [seconds]
#
# Defaults: build/app/ombrel and 20 seconds per mode. Everything it starts is
# stopped by process id on exit.
set -euo pipefail

binary="$(realpath "${1:-build/app/ombrel}")"
seconds="${2:-20}"
[ -x "$binary" ] || { echo "measure-wakes.sh: no program at $binary (build it first)" >&2; exit 1; }
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] ||
  { echo "measure-wakes.sh: seconds must be a whole number above 0" >&2; exit 2; }

# shellcheck source=scripts/headless.sh
source "$(dirname "$0")/headless.sh"
# shellcheck source=scripts/threads.sh
source "$(dirname "$0")/threads.sh"
headless_session measure-wakes
headless_tone 689.0625 $((2 * seconds + 30))
headless_capture "$binary"
app=$headless_program_pid window=$headless_program_window
# A new stream's first blocks come late while the server settles.
sleep 3
[ "$(headless_streams)" -eq 1 ] || headless_fail "Tarvisk is not recording"

echo "Tarvisk's threads while capturing at 44100 samples/s, $seconds s per mode"
for mode in oscilloscope spectrum; do
  if [ "$mode" = spectrum ]; then
    headless_press "$window" mode
    sleep 1
  fi
  echo "$mode"
  thread_lines "$app" >"$headless_work/threads0"
  sleep "$seconds"
  thread_lines "$app" >"$headless_work/threads1"
  kill -0 "$app" 2>/dev/null || headless_fail "Tarvisk ended: $(tail -n5 "$headless_work/ombrel.log")"
  thread_report Tarvisk "$headless_work/threads0" "$headless_work/threads1" "$seconds"
  # Over seconds of their own: tracing makes the thread sleep more often.
  # The window thread's id is the process's.
  echo "  the window thread's sleeps over another $seconds s, by where:"
  sleep_places "$app" "$seconds" || true
done
echo "goal: the window thread wakes at most 75 times a second"
