# shellcheck shell=bash
# A display and a sound server of our own, for scripts that show Tarvisk at
# work on a machine with neither. Sourced; every function stops the script
# with a message on failure, and everything started is stopped by process id
# when the script exits.
#
#   headless_begin NAME      work folder, HOME and XDG_RUNTIME_DIR of our own
#   headless_xvfb            an X server on a free display; exports DISPLAY
#   headless_pulse           a PulseAudio server with a null sink whose monitor
#                            is the default source; exports PULSE_SERVER
#   headless_tone HZ SECONDS a half-scale sine played into the sink
#   headless_track PID       stop PID too at exit
#   headless_window          id of the visible Tarvisk window, once it shows

headless_pids=()

headless_fail() {
  echo "$headless_name: $*" >&2
  exit 1
}

headless_stop_all() {
  local i pid
  # Newest first: the programs, then the tone, then the servers they used.
  for ((i = ${#headless_pids[@]} - 1; i >= 0; i--)); do
    pid="${headless_pids[i]}"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$headless_work"
}

headless_track() { headless_pids+=("$1"); }

headless_begin() {
  headless_name="$1"
  headless_work="$(mktemp -d "/tmp/tarvisk-$1-XXXXXX")"
  trap headless_stop_all EXIT
  mkdir -m 700 "$headless_work/home" "$headless_work/run"
  export HOME="$headless_work/home" XDG_RUNTIME_DIR="$headless_work/run"
}

headless_xvfb() {
  # Xvfb picks a free display number and reports it once it is ready. Opened
  # for reading and writing, the fifo blocks neither side.
  local fd number
  mkfifo "$headless_work/display"
  exec {fd}<>"$headless_work/display"
  Xvfb -displayfd "$fd" -screen 0 640x480x24 -nolisten tcp -noreset \
    >"$headless_work/xvfb.log" 2>&1 &
  headless_track $!
  read -r -t 10 -u "$fd" number || headless_fail "Xvfb did not start"
  exec {fd}<&-
  export DISPLAY=":$number"
}

headless_pulse() {
  cat >"$headless_work/server.pa" <<'PA'
load-module module-native-protocol-unix auth-anonymous=1
load-module module-null-sink sink_name=headless rate=44100
set-default-sink headless
set-default-source headless.monitor
PA
  pulseaudio --daemonize=no --exit-idle-time=-1 -n -F "$headless_work/server.pa" \
    --use-pid-file=no --realtime=no --high-priority=no --no-cpu-limit=yes \
    --log-target=stderr 2>"$headless_work/pulse.log" &
  headless_track $!
  export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && return 0; sleep 0.1; done
  cat "$headless_work/pulse.log" >&2
  headless_fail "pulseaudio did not start"
}

headless_tone() {
  # A low-latency player keeps the null sink rendering steadily.
  mkfifo "$headless_work/tone"
  sox -q -n -t raw -r 44100 -e signed -b 16 -c 1 - synth "$2" sine "$1" vol 0.5 \
    >"$headless_work/tone" &
  headless_track $!
  pacat --playback --raw --latency-msec=10 --rate=44100 --channels=1 --format=s16le \
    <"$headless_work/tone" &
  headless_track $!
}

headless_window() {
  local window=""
  for _ in $(seq 100); do
    window="$(xdotool search --onlyvisible --name '^Tarvisk$' 2>/dev/null | head -n1)" &&
      [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || headless_fail "no Tarvisk window"
  echo "$window"
}
