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

work="$(mktemp -d /tmp/tarvisk-measure-XXXXXX)"
pids=()
stop_all() {
  local i pid
  # Newest first: the programs, then the tone, then the servers they used.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid="${pids[i]}"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap stop_all EXIT

mkdir -m 700 "$work/home" "$work/run"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"

# X server: it picks a free display number and reports it once it is ready.
mkfifo "$work/display"
exec {display_fd}<>"$work/display"
Xvfb -displayfd "$display_fd" -screen 0 640x480x24 -nolisten tcp -noreset \
  >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 10 -u "$display_fd" number || { echo "measure-capture.sh: Xvfb did not start" >&2; exit 1; }
exec {display_fd}<&-
export DISPLAY=":$number"

# Sound server of our own: a null sink whose monitor is the default source.
cat >"$work/server.pa" <<'PA'
load-module module-native-protocol-unix auth-anonymous=1
load-module module-null-sink sink_name=measure rate=44100
set-default-sink measure
set-default-source measure.monitor
PA
pulseaudio --daemonize=no --exit-idle-time=-1 -n -F "$work/server.pa" --use-pid-file=no \
  --realtime=no --high-priority=no --no-cpu-limit=yes --log-target=stderr \
  2>"$work/pulse.log" &
pids+=($!)
export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || { echo "measure-capture.sh: pulseaudio did not start" >&2; cat "$work/pulse.log" >&2; exit 1; }

mkfifo "$work/tone"
sox -q -n -t raw -r 44100 -e signed -b 16 -c 1 - synth $((2 * seconds + 30)) sine 1000 vol 0.5 \
  >"$work/tone" &
pids+=($!)
pacat --playback --raw --latency-msec=10 --rate=44100 --channels=1 --format=s16le \
  <"$work/tone" &
pids+=($!)

ticks="$(getconf CLK_TCK)"
# User + system CPU seconds of a process so far. The fields after the
# command name (which may hold spaces) start with the state, field 3.
cpu_seconds() {
  local rest
  rest="$(sed 's/.*) //' "/proc/$1/stat")"
  awk -v t="$ticks" '{ printf "%.3f", ($12 + $13) / t }' <<<"$rest"
}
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

mkdir -p "$work/cwd"
(cd "$work/cwd" && exec "$binary") >"$work/ombrel.log" 2>&1 &
app=$!
pids+=("$app")

window=""
for _ in $(seq 100); do
  window="$(xdotool search --onlyvisible --name 'Tarvisk' 2>/dev/null | head -n1)" && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "measure-capture.sh: no Tarvisk window" >&2; cat "$work/ombrel.log" >&2; exit 1; }

# Start: the button at client 8,224 .. 33,249 (Panel1 at 4,220, the button at
# 4,4 in it, 25 x 25); then the pointer leaves the window.
xdotool mousemove --window "$window" 20 236 click 1 mousemove 0 0
# A new stream's first blocks come late while the server settles.
sleep 2
recording="$(pactl list source-outputs short | wc -l)"
[ "$recording" -eq 1 ] || { echo "measure-capture.sh: Tarvisk is not recording ($recording streams)" >&2; exit 1; }

echo "measuring Tarvisk capturing at 44100 samples/s for $seconds s..."
program="$(measure "$app")"

"$floor" >"$work/floor.log" 2>&1 &
floor_pid=$!
pids+=("$floor_pid")
sleep 2
echo "measuring the floor for $seconds s..."
bare="$(measure "$floor_pid")"

echo "Tarvisk capturing:            $program % of a core"
echo "bare Qt window, one wake per block: $bare % of a core"
awk -v p="$program" -v f="$bare" 'BEGIN {
  ratio = f > 0 ? p / f : 0
  printf "ratio to the floor:           %.2f (goal: under 4 %% of a core, within 1.5 times the floor)\n", ratio
}'
