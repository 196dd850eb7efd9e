#!/usr/bin/env bash
# Memory over a long run: starts an X server and a private PulseAudio server
# playing a tone, runs Tarvisk, presses Start, and while it captures presses
# Lines/Dots and Mode in turn every few seconds. Samples the program's
# resident memory (VmRSS) once a minute and fails if, after the first minute,
# it ever stands more than 1 MB above the first minute's figure. Builds
# nothing; not part of ./test.sh.
#
#   scripts/soak.sh [minutes] [path/to/ombrel]
#
# Defaults: 10 minutes and build-release/app/ombrel, a Release build:
#   cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DTARVISK_TESTS=OFF -DTARVISK_BENCH=OFF
#   cmake --build build-release --target ombrel
# Under AddressSanitizer freed memory sits in a quarantine and the figure
# grows; for such a build the quarantine is turned off here.
set -euo pipefail

minutes="${1:-10}"
binary="$(realpath "${2:-build-release/app/ombrel}")"
readonly press_every=4 limit_kb=1024
[[ "$minutes" =~ ^[1-9][0-9]*$ ]] || { echo "soak.sh: minutes must be a whole number above 0" >&2; exit 2; }
[ -x "$binary" ] || { echo "soak.sh: no program at $binary (build it first)" >&2; exit 1; }
if ldd "$binary" | grep -q libasan; then
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0"
fi

# shellcheck source=scripts/headless.sh
source "$(dirname "$0")/headless.sh"
headless_session soak
headless_tone 1000 $((minutes * 60 + 60))
headless_capture "$binary"
app=$headless_program_pid window=$headless_program_window

rss_kb() { awk '$1 == "VmRSS:" { print $2 }' "/proc/$app/status"; }
alive_and_recording() {
  kill -0 "$app" 2>/dev/null || headless_fail "Tarvisk ended: $(tail -n5 "$headless_work/ombrel.log")"
  [ "$(headless_streams)" -eq 1 ] || headless_fail "Tarvisk is not recording"
}

sleep 2
alive_and_recording
echo "capturing at 44100 samples/s for $minutes min, Lines/Dots and Mode in turn every $press_every s"
printf '%-8s %10s %12s\n' minute "RSS (kB)" "vs minute 1"
printf '%-8s %10s\n' 0 "$(rss_kb)"

buttons=(lines mode)
presses=0
first="" highest=0
for ((minute = 1; minute <= minutes; minute++)); do
  end=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$end" ]; do
    sleep "$press_every"
    headless_press "$window" "${buttons[presses % 2]}"
    presses=$((presses + 1))
  done
  alive_and_recording
  rss="$(rss_kb)"
  first="${first:-$rss}"
  if ((rss - first > highest)); then highest=$((rss - first)); fi
  printf '%-8s %10s %+12d\n' "$minute" "$rss" $((rss - first))
done

echo "$presses presses; highest growth after the first minute: $highest kB (limit $limit_kb kB)"
if ((highest > limit_kb)); then
  echo "FAIL: resident memory grew by more than 1 MB" >&2
  exit 1
fi
echo "OK"
