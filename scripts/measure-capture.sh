#!/usr/bin/env bash
# CPU cost of capturing: starts an X server and a private PulseAudio server
# playing a tone, runs Tarvisk, presses Start, and measures the program's
# CPU time (user + system, from /proc) over wall time while it captures at
# 44100 samples/s. Then the same for the floor: a bare Qt window woken once
# per block (bench_qt_floor), in the same X server. Builds nothing.
#
#   scripts/measure-capture.sh [path/to/ombrel] [path/to/bench_qt_floor] [seconds]
#
# Defaults: build/app/ombrel, build/bench/bench_qt_floor and 20 seconds.
# Everything it starts is stopped by process id on exit.
set -euo pipefail

binary="$(realpath "${1:-build/app/ombrel}")"
floor="$(realpath "${2:-build/bench/bench_qt_floor}")"
seconds="${3:-20}"
[ -x "$binary" ] || { echo "measure-capture.sh: no program at $binary (build it first)" >&2; exit 1; }
[ -x "$floor" ] || { echo "measure-capture.sh: no floor at $floor (build bench_qt_floor)" >&2; exit 1; }

# shellcheck source=scripts/headless.sh
source "$(dirname "$0")/headless.sh"
# shellcheck source=scripts/threads.sh
source "$(dirname "$0")/threads.sh"
headless_begin measure
headless_xvfb
headless_pulse
headless_tone 1000 $((2 * seconds + 30))

ticks="$(getconf CLK_TCK)"
# User + system CPU seconds of a process so far.
cpu_seconds() { awk -v n="$(process_ticks "$1")" -v t="$ticks" 'BEGIN { printf "%.3f", n / t }'; }
now() { date +%s.%N; }
# Share of one core that process $1 uses over $seconds, as a percentage.
measure() {
  local cpu0 wall0 cpu1 wall1
  cpu0="$(cpu_seconds "$1")"
  wall0="$(now)"
  sleep "$seconds"
  cpu1="$(cpu_seconds "$1")"
  wall1="$(now)"
  awk -v c0="$cpu0" -v c1="$cpu1" -v w0="$wall0" -v w1="$wall1" \
    'BEGIN { printf "%.2f", 100 * (c1 - c0) / (w1 - w0) }'
}

headless_program "$binary"
app=$headless_program_pid
window="$(headless_window)" || exit 1

headless_press "$window" start
# A new stream's first blocks come late while the server settles.
sleep 2
recording="$(pactl list source-outputs short | wc -l)"
[ "$recording" -eq 1 ] || { echo "measure-capture.sh: Tarvisk is not recording ($recording streams)" >&2; exit 1; }

echo "measuring Tarvisk capturing at 44100 samples/s for $seconds s..."
program="$(measure "$app")"

"$floor" >"$headless_work/floor.log" 2>&1 &
floor_pid=$!
headless_track "$floor_pid"
sleep 2
echo "measuring the floor for $seconds s..."
bare="$(measure "$floor_pid")"

echo "Tarvisk capturing:            $program % of a core"
echo "bare Qt window, one wake per block: $bare % of a core"
awk -v p="$program" -v f="$bare" 'BEGIN {
  ratio = f > 0 ? p / f : 0
  printf "ratio to the floor:           %.2f (goal: under 4 %% of a core, within 1.5 times the floor)\n", ratio
}'
