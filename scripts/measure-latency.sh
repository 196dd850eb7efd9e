#!/usr/bin/env bash
# How late a block reaches the screen: starts an X server and a private
# PulseAudio server playing a tone, runs Tarvisk with TARVISK_LATENCY_LOG set
# and presses Start. For each frame, Tarvisk then logs the time from the
# arrival of the sample that completed the newest block it shows (the audio
# thread's append into the hand-off) to the moment the X server has drawn
# the frame (a round trip after Qt's flush), and the part of that from when
# the window began to handle the block. Measures the oscilloscope, then
# presses Mode and measures the spectrum, at 44100 samples/s; with the
# frames and blocks per second, and each thread's CPU ticks and wake-ups
# per second over the same time. Builds nothing.
#
# With --wakes it times no frame (the timing's round trip would wake the
# window thread once more a frame) and, after the threads' wake-ups, sorts
# the window thread's sleeps over as many seconds again by where it fell
# asleep: in its event loop, which the capture wakes once a frame, or on a
# futex, chiefly where Qt waits for the X server's answer before it paints
# (perf, where it may trace).
#
#   scripts/measure-latency.sh [--wakes] [path/to/ombrel] [seconds]
#
# Defaults: build/app/ombrel and 20 seconds per mode. Everything it starts is
# stopped by process id on exit.
set -euo pipefail

wakes=false
if [ "${1:-}" = --wakes ]; then
  wakes=true
  shift
fi
binary="$(realpath "${1:-build/app/ombrel}")"
seconds="${2:-20}"
[ -x "$binary" ] || { echo "measure-latency.sh: no program at $binary (build it first)" >&2; exit 1; }
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] ||
  { echo "measure-latency.sh: seconds must be a whole number above 0" >&2; exit 2; }

# shellcheck source=scripts/headless.sh
source "$(dirname "$0")/headless.sh"
# shellcheck source=scripts/threads.sh
source "$(dirname "$0")/threads.sh"
headless_session measure-latency
headless_tone 689.0625 $((2 * seconds + 30))

log="$headless_work/latency.log"
$wakes || export TARVISK_LATENCY_LOG="$log"
headless_capture "$binary"
app=$headless_program_pid window=$headless_program_window
# A new stream's first blocks come late while the server settles.
sleep 3
[ "$(headless_streams)" -eq 1 ] || headless_fail "Tarvisk is not recording"

lines() { if [ -f "$log" ]; then wc -l <"$log"; else echo 0; fi; }
# Figures over the frames logged after line $1, over $seconds.
report() {
  tail -n +"$(($1 + 1))" "$log" | sort -n | awk -v mode="$2" -v s="$seconds" '
    { v[++n] = $1; sum += $1; handled += $2; blocks += $3 }
    END {
      if (n == 0) { printf "%-12s no frame shown\n", mode; exit 1 }
      printf "%-12s %8.2f %8.2f %8.2f %8.2f %8.2f %9.1f %9.1f\n", mode, sum / n / 1000,
        v[int((n + 1) / 2)] / 1000, v[int(0.99 * (n - 1)) + 1] / 1000, v[n] / 1000,
        handled / n / 1000, n / s, blocks / s
    }'
}

if $wakes; then
  echo "Tarvisk's threads while capturing at 44100 samples/s, $seconds s per mode"
else
  echo "block arrival to frame on the X server, at 44100 samples/s, $seconds s per mode (ms)"
  printf '%-12s %8s %8s %8s %8s %8s %9s %9s\n' mode mean median p99 max handled frames/s blocks/s
fi
for mode in oscilloscope spectrum; do
  if [ "$mode" = spectrum ]; then
    headless_press "$window" mode
    sleep 1
  fi
  first="$(lines)"
  thread_lines "$app" >"$headless_work/threads0"
  sleep "$seconds"
  thread_lines "$app" >"$headless_work/threads1"
  kill -0 "$app" 2>/dev/null || headless_fail "Tarvisk ended: $(tail -n5 "$headless_work/ombrel.log")"
  if $wakes; then
    echo "$mode"
  else
    report "$first" "$mode"
  fi
  thread_report Tarvisk "$headless_work/threads0" "$headless_work/threads1" "$seconds"
  if $wakes; then
    # Seconds of their own: tracing makes the thread sleep more often. The
    # window thread's id is the process's.
    echo "    the window thread over another $seconds s:"
    sleep_places "$app" "$seconds" || true
  fi
done
if $wakes; then
  echo "goal: the window thread wakes at most 75 times a second"
else
  echo "handled: from when the window began to draw the block; goal: mean within one block" \
    "(5.8 ms) plus one frame (16.7 ms at 60 Hz)"
  echo "the round trip that times each frame wakes the window and X event threads about once" \
    "more per frame; --wakes counts wake-ups without it"
fi
