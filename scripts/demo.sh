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

work="$(mktemp -d /tmp/tarvisk-demo-XXXXXX)"
pids=()
stop_all() {
  local pid
  # Newest first: the program, then the tone, then the servers it used.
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
# (Opened for reading and writing, the fifo does not block either side.)
mkfifo "$work/display"
exec {display_fd}<>"$work/display"
Xvfb -displayfd "$display_fd" -screen 0 640x480x24 -nolisten tcp -noreset \
  >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 10 -u "$display_fd" number || { echo "demo.sh: Xvfb did not start" >&2; exit 1; }
exec {display_fd}<&-
export DISPLAY=":$number"

# Sound server of our own: a null sink whose monitor is the default source,
# so the program records what the tone player plays.
cat >"$work/server.pa" <<'PA'
load-module module-native-protocol-unix auth-anonymous=1
load-module module-null-sink sink_name=demo rate=44100
set-default-sink demo
set-default-source demo.monitor
PA
pulseaudio --daemonize=no --exit-idle-time=-1 -n -F "$work/server.pa" --use-pid-file=no \
  --realtime=no --high-priority=no --no-cpu-limit=yes --log-target=stderr \
  2>"$work/pulse.log" &
pids+=($!)
export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || { echo "demo.sh: pulseaudio did not start" >&2; cat "$work/pulse.log" >&2; exit 1; }

# 689.0625 Hz falls exactly on a bin of the 1024-point transform at 44100
# samples per second: four periods across the screen, one clean peak.
mkfifo "$work/tone"
sox -q -n -t raw -r 44100 -e signed -b 16 -c 1 - synth 60 sine 689.0625 vol 0.5 >"$work/tone" &
pids+=($!)
pacat --playback --raw --latency-msec=10 --rate=44100 --channels=1 --format=s16le \
  <"$work/tone" &
pids+=($!)

mkdir -p "$work/cwd"
(cd "$work/cwd" && exec "$binary") >"$work/ombrel.log" 2>&1 &
app=$!
pids+=("$app")

window=""
for _ in $(seq 100); do
  window="$(xdotool search --onlyvisible --name '^Tarvisk$' 2>/dev/null | head -n1)" && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "demo.sh: no Tarvisk window" >&2; cat "$work/ombrel.log" >&2; exit 1; }

# Clicks at a button's centre, window-relative, then moves the pointer off
# the window so no hint covers the picture.
press() { xdotool mousemove --window "$window" "$1" "$2" click 1 mousemove 0 0; }

press 20 236   # Start (Panel1 4,220 + 4,4)
sleep 3
import -window "$window" "$out/oscilloscope.png"
press 76 236   # Mode (Panel1 4,220 + 60,4)
sleep 1
import -window "$window" "$out/spectrum.png"
press 320 14   # power, "Сеть"

for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then
  echo "demo.sh: the program did not end after power" >&2
  exit 1
fi
wait "$app" || { echo "demo.sh: the program ended with code $?" >&2; exit 1; }
echo "$out/oscilloscope.png"
echo "$out/spectrum.png"
