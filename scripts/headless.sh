# shellcheck shell=bash
# A display and a sound server of our own, for scripts that show Tarvisk at
# work on a machine with neither. Sourced; every function stops the script
# with a message on failure, and everything started is stopped by process id
# when the script exits.
#
#   headless_session NAME [WxH]  headless_begin, headless_xvfb_sized (640x480
#                            unless given) and headless_pulse in one
#   headless_begin NAME      work folder, HOME and XDG_RUNTIME_DIR of our own
#   headless_xvfb_sized WxH  an X server on a free display with a screen of
#                            that size; exports DISPLAY
#   headless_pulse           a PulseAudio server with a null sink whose monitor
#                            is the default source; exports PULSE_SERVER
#   headless_tone HZ SECONDS [VOLUME]  a sine played into the sink, VOLUME
#                            times full scale (0.5 unless given); several
#                            may play at once, mixed
#   headless_track PID       stop PID too at exit
#   headless_stop PID        stop PID now
#   headless_program BINARY  runs Tarvisk in a working folder of its own, its
#                            output in ombrel.log; sets headless_program_pid
#   headless_window          id of the visible Tarvisk window, once it shows
#   headless_window_titled TITLE  the same for a title (a regular expression)
#   headless_press WINDOW NAME  clicks the button NAME of button-centres.txt,
#                            then moves the pointer off the window
#   headless_streams         how many recording streams the server has
#   headless_capture BINARY [spectrum]  runs Tarvisk, waits for its window and
#                            presses Start, then Mode for spectrum; sets
#                            headless_program_pid and headless_program_window

headless_pids=()
# The private server's script and the button centres, shared with the tests.
headless_support="$(cd "$(dirname "${BASH_SOURCE[0]}")/../tests/support" && pwd)"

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

headless_stop() {
  local i
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
  # Forgotten, so that the exit never signals a process that reuses the id.
  for i in "${!headless_pids[@]}"; do
    [ "${headless_pids[i]}" != "$1" ] || unset 'headless_pids[i]'
  done
  headless_pids=("${headless_pids[@]}")
}

headless_begin() {
  headless_name="$1"
  headless_work="$(mktemp -d "/tmp/tarvisk-$1-XXXXXX")"
  trap headless_stop_all EXIT
  mkdir -m 700 "$headless_work/home" "$headless_work/run"
  export HOME="$headless_work/home" XDG_RUNTIME_DIR="$headless_work/run"
}

headless_session() {
  headless_begin "$1"
  headless_xvfb_sized "${2:-640x480}"
  headless_pulse
}

headless_xvfb_sized() {
  # Xvfb picks a free display number and reports it once it is ready. Opened
  # for reading and writing, the fifo blocks neither side.
  local fd number
  mkfifo "$headless_work/display"
  exec {fd}<>"$headless_work/display"
  Xvfb -displayfd "$fd" -screen 0 "${1}x24" -nolisten tcp -noreset \
    >"$headless_work/xvfb.log" 2>&1 &
  headless_track $!
  read -r -t 10 -u "$fd" number || headless_fail "Xvfb did not start"
  exec {fd}<&-
  export DISPLAY=":$number"
}

headless_pulse() {
  pulseaudio --daemonize=no --exit-idle-time=-1 -n -F "$headless_support/private-pulse.pa" \
    --use-pid-file=no --realtime=no --high-priority=no --no-cpu-limit=yes \
    --log-target=stderr 2>"$headless_work/pulse.log" &
  headless_track $!
  export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && return 0; sleep 0.1; done
  cat "$headless_work/pulse.log" >&2
  headless_fail "pulseaudio did not start"
}

headless_tone() {
  local fifo
  fifo="$(mktemp -u "$headless_work/tone-XXXXXX")"
  # A low-latency player keeps the null sink rendering steadily.
  mkfifo "$fifo"
  # Synthesised at the sink's rate and without dither: an exact sine.
  sox -D -q -r 44100 -n -t raw -r 44100 -e signed -b 16 -c 1 - synth "$2" sine "$1" vol "${3:-0.5}" \
    >"$fifo" &
  headless_track $!
  pacat --playback --raw --latency-msec=10 --rate=44100 --channels=1 --format=s16le \
    <"$fifo" &
  headless_track $!
}

headless_program() {
  mkdir -p "$headless_work/cwd"
  (cd "$headless_work/cwd" && exec "$1") >"$headless_work/ombrel.log" 2>&1 &
  headless_program_pid=$!
  headless_track "$headless_program_pid"
}

headless_window() { headless_window_titled '^Tarvisk$'; }

headless_window_titled() {
  local window=""
  for _ in $(seq 100); do
    window="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)" &&
      [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || headless_fail "no window titled $1"
  echo "$window"
}

headless_press() {
  local x y
  read -r x y < <(awk -v name="$2" '$1 == name { print $2, $3 }' "$headless_support/button-centres.txt")
  [ -n "$x" ] || headless_fail "no button named $2"
  xdotool mousemove --window "$1" "$x" "$y" click 1 mousemove 0 0
}

headless_streams() { pactl list source-outputs short | wc -l; }

headless_capture() {
  headless_program "$1"
  # In a subshell a failure ends only the subshell, which has said why.
  headless_program_window="$(headless_window)" || exit 1
  headless_press "$headless_program_window" start
  case "${2:-oscilloscope}" in
    oscilloscope) ;;
    spectrum) headless_press "$headless_program_window" mode ;;
    *) headless_fail "no mode $2 (oscilloscope, spectrum)" ;;
  esac
}
