#!/usr/bin/env bash
# CPU cost beside a peer: runs Tarvisk and the peer oscilloscope (xoscope,
# reading the private PulseAudio server through ALSA's pulse plugin) side by
# side under Xvfb, both capturing the same tone at 44100 samples/s, with a
# bare Qt window woken once per block (bench_qt_floor) as the floor beside
# them. For each mode, oscilloscope and spectrum, it starts all three afresh
# for each run, lets them settle for 15 s and counts their CPU ticks (user +
# system, /proc) over the same interval, with each thread's ticks and
# wake-ups (voluntary context switches) per second. Prints the ratio
# Tarvisk/peer and floor/peer for each run and their medians per mode.
# Builds nothing; installs the peer (scripts/setup.sh) when it is missing.
# The mode "analyser" is spectrum mode with the analyser's Hann window at
# 4096 samples.
#
# With --alone there is no peer: Tarvisk and the floor each as a share of a
# core over wall time, and Tarvisk/floor, against the goal of under 4 % of a
# core within 1.5 times the floor.
#
# With --versus OTHER, each run measures the other build of Tarvisk too, in
# turn with the first (each beside a peer and a floor of its own, the first
# one first in odd runs, second in even ones, so that a drift of the
# machine falls on both alike), and the medians end with the runs' median
# of Tarvisk's ticks over OTHER's.
#
#   scripts/measure-cpu.sh [--alone] [--versus path/to/other/ombrel] [path/to/ombrel] [path/to/bench_qt_floor] [seconds] [runs] [shots] [modes]
#
# Defaults: build/app/ombrel, build/bench/live/bench_qt_floor, 20 seconds,
# 3 runs, the modes "oscilloscope spectrum", and screenshots of the first run of each mode in
# build/measure-cpu/. Everything it starts is stopped by process id on exit.
set -euo pipefail

alone=false
versus=""
while [ $# -gt 0 ]; do
  case "$1" in
    --alone) alone=true ;;
    --versus)
      versus="$(realpath "${2:-}")"
      [ -x "$versus" ] || { echo "measure-cpu.sh: no program at ${2:-} to compare with" >&2; exit 1; }
      shift
      ;;
    *) break ;;
  esac
  shift
done
binary="$(realpath "${1:-build/app/ombrel}")"
floor="$(realpath "${2:-build/bench/live/bench_qt_floor}")"
seconds="${3:-20}"
runs="${4:-3}"
shots="${5:-build/measure-cpu}"
read -r -a modes <<<"${6:-oscilloscope spectrum}"
[ -x "$binary" ] || { echo "measure-cpu.sh: no program at $binary (build it first)" >&2; exit 1; }
[ -x "$floor" ] || { echo "measure-cpu.sh: no floor at $floor (build bench_qt_floor)" >&2; exit 1; }
[[ "$seconds" =~ ^[1-9][0-9]*$ && "$runs" =~ ^[1-9][0-9]*$ ]] ||
  { echo "measure-cpu.sh: seconds and runs must be whole numbers above 0" >&2; exit 2; }
mkdir -p "$shots"
shots="$(realpath "$shots")"

scripts="$(dirname "$0")"
if ! $alone; then
  # shellcheck source=scripts/setup.sh
  source "$scripts/setup.sh"
  tarvisk_install_peer
fi

# shellcheck source=scripts/headless.sh
source "$scripts/headless.sh"
# shellcheck source=scripts/threads.sh
source "$scripts/threads.sh"
# Room for the three windows side by side, none covering another: Qt
# centres Tarvisk's window, the peer's goes to the top left, the floor's to
# the top right.
headless_session measure-cpu 1600x1200
# A new stream's first blocks come late while the server settles, and the
# peer takes a while to reach its steady cost.
readonly settle=15
builds=("$binary")
[ -z "$versus" ] || builds+=("$versus")
# 689.0625 Hz falls on a bin of Tarvisk's transform: a clean peak.
headless_tone 689.0625 $((${#modes[@]} * runs * ${#builds[@]} * (seconds + settle + 10) + 30))

# The peer reads the default ALSA device, which the pulse plugin routes to
# the server named in PULSE_SERVER. One trace over 5 ms per screen, near
# Tarvisk's 5.8 ms; in spectrum mode only the transform of the left channel
# (channel 3, function 5), as the peer needs at least 0.5 ms/div for it. In
# oscilloscope mode an empty channel is the selected one: with the trace's
# channel selected, the peer steps after 5 to 15 s into a state that costs
# twice as much, and its cost swings from run to run.
peer_command() {
  local common=(xoscope -D ALSA -A default -s 1/2)
  case "$1" in
    oscilloscope) echo "${common[*]} -2 +0 -a 5" ;;
    spectrum | analyser) echo "${common[*]} -1 +0 -2 +0 -3 0:1/1:5 -a 3" ;;
  esac
}

# Takes the window titled $1 and moves it to $2,$3.
place() {
  local window
  window="$(headless_window_titled "$1")" || exit 1
  xdotool windowmove "$window" "$2" "$3"
  echo "$window"
}

# Fails unless the windows given overlap nowhere.
apart() {
  local window
  for window in "$@"; do
    xdotool getwindowgeometry --shell "$window" | tr '\n' ' '
    echo
  done | awk '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); g[kv[1]] = kv[2] }
      x[NR] = g["X"] + 0; y[NR] = g["Y"] + 0; w[NR] = g["WIDTH"] + 0; h[NR] = g["HEIGHT"] + 0 }
    END { for (a = 1; a <= NR; a++) for (b = a + 1; b <= NR; b++)
      if (x[a] < x[b] + w[b] && x[b] < x[a] + w[a] && y[a] < y[b] + h[b] && y[b] < y[a] + h[a]) exit 1 }' ||
    headless_fail "the windows overlap; one would draw less than it does in the open"
}

results="$headless_work/results"
: >"$results"
# One run of build $3 (an index into builds) in mode $1.
run_once() {
  local mode="$1" run="$2" build="$3" peer="" peer_window=() app window bare floor_window
  local t0 p0=0 f0 w0 t1 p1=0 f1 w1 streams
  if ! $alone; then
    mkdir -p "$headless_work/peer-$mode-$run"
    # shellcheck disable=SC2046  # the peer's words
    (cd "$headless_work/peer-$mode-$run" && HOME="$PWD" exec $(peer_command "$mode")) \
      >"$headless_work/peer.log" 2>&1 &
    peer=$!
    headless_track "$peer"
    peer_window=("$(place '^Xoscope$' 0 0)")
  fi

  # The analyser's settings as the program remembers them; none otherwise.
  mkdir -p "$HOME/.config/Tarvisk"
  : >"$HOME/.config/Tarvisk/Ombrel.conf"
  if [ "$mode" = analyser ]; then
    printf '[spectrum]\nwindow=hann\nlength=4096\n' >"$HOME/.config/Tarvisk/Ombrel.conf"
  fi
  if [ "$mode" = oscilloscope ]; then
    headless_capture "${builds[build]}"
  else
    headless_capture "${builds[build]}" spectrum
  fi
  app=$headless_program_pid window=$headless_program_window

  # Placed by Qt itself: a move after it shows can come before Qt's own.
  "$floor" -geometry 400x300+1150+0 >"$headless_work/floor.log" 2>&1 &
  bare=$!
  headless_track "$bare"
  floor_window="$(headless_window_titled '^Qt floor$')" || exit 1

  # A new stream's first blocks come late while the server settles.
  sleep "$settle"
  streams="$(headless_streams)"
  if $alone; then
    [ "$streams" -eq 1 ] || headless_fail "expected Tarvisk recording, found $streams streams"
  else
    [ "$streams" -eq 2 ] || headless_fail "expected Tarvisk and the peer recording, found $streams streams"
  fi
  kill -0 "$app" 2>/dev/null || headless_fail "Tarvisk ended: $(tail -n5 "$headless_work/ombrel.log")"
  if ! $alone; then
    kill -0 "$peer" 2>/dev/null || headless_fail "the peer ended: $(tail -n5 "$headless_work/peer.log")"
  fi
  # A covered window is cheaper to draw.
  apart "$window" "${peer_window[@]}" "$floor_window"
  if [ "$run" -eq 1 ]; then
    local shot="$shots/tarvisk-$mode.png"
    [ "$build" -eq 0 ] || shot="$shots/tarvisk-versus-$mode.png"
    import -window "$window" "$shot"
    $alone || import -window "${peer_window[0]}" "$shots/peer-$mode.png"
  fi

  thread_lines "$app" >"$headless_work/app0"
  $alone || thread_lines "$peer" >"$headless_work/peer0"
  w0="$(date +%s.%N)"
  t0="$(process_ticks "$app")" f0="$(process_ticks "$bare")"
  $alone || p0="$(process_ticks "$peer")"
  sleep "$seconds"
  t1="$(process_ticks "$app")" f1="$(process_ticks "$bare")"
  $alone || p1="$(process_ticks "$peer")"
  w1="$(date +%s.%N)"
  thread_lines "$app" >"$headless_work/app1"
  $alone || thread_lines "$peer" >"$headless_work/peer1"

  echo "$mode $run $build $((t1 - t0)) $((p1 - p0)) $((f1 - f0)) $(awk -v a="$w0" -v b="$w1" 'BEGIN { print b - a }')" \
    >>"$results"
  if $alone; then
    awk -v hz="$ticks" '{ printf "%-12s %3d %5d %9d %6d %11.2f %9.2f %13.3f\n",
      $1, $2, $3, $4, $6, 100 * $4 / hz / $7, 100 * $6 / hz / $7, $6 ? $4 / $6 : 0 }' <<<"$(tail -n1 "$results")"
  else
    awk '{ printf "%-12s %3d %5d %9d %6d %6d %14.3f %11.3f\n",
      $1, $2, $3, $4, $5, $6, $5 ? $4 / $5 : 0, $5 ? $6 / $5 : 0 }' <<<"$(tail -n1 "$results")"
  fi
  thread_report Tarvisk "$headless_work/app0" "$headless_work/app1" "$seconds"
  $alone || thread_report peer "$headless_work/peer0" "$headless_work/peer1" "$seconds"

  headless_stop "$bare"
  headless_stop "$app"
  $alone || headless_stop "$peer"
}

ticks="$(getconf CLK_TCK)"
echo "Tarvisk (build 0) $binary"
[ -z "$versus" ] || echo "against (build 1) $versus"
echo "CPU ticks ($ticks a second) over $seconds s after $settle s, $runs runs per mode, 44100 samples/s"
if $alone; then
  echo "no peer: Tarvisk capturing alone beside the floor, each as a share of a core"
  printf '%-12s %3s %5s %9s %6s %11s %9s %13s\n' mode run build Tarvisk floor "Tarvisk %" "floor %" \
    Tarvisk/floor
else
  echo "peer, oscilloscope: $(peer_command oscilloscope)"
  echo "peer, spectrum:     $(peer_command spectrum)"
  printf '%-12s %3s %5s %9s %6s %6s %14s %11s\n' mode run build Tarvisk peer floor Tarvisk/peer \
    floor/peer
fi
for mode in "${modes[@]}"; do
  case "$mode" in
    oscilloscope | spectrum | analyser) ;;
    *) headless_fail "no mode $mode (oscilloscope, spectrum, analyser)" ;;
  esac
  for ((run = 1; run <= runs; run++)); do
    if [ -z "$versus" ]; then
      run_once "$mode" "$run" 0
    elif ((run % 2)); then
      run_once "$mode" "$run" 0
      run_once "$mode" "$run" 1
    else
      run_once "$mode" "$run" 1
      run_once "$mode" "$run" 0
    fi
  done
done

echo "medians over $runs runs:"
for mode in "${modes[@]}"; do
  awk -v m="$mode" -v alone="$alone" -v hz="$ticks" -v builds="${#builds[@]}" '
    function median(a, k,  i, j, x) {
      for (i = 2; i <= k; i++) { x = a[i]; for (j = i - 1; j > 0 && a[j] > x; j--) a[j + 1] = a[j]; a[j + 1] = x }
      return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
    }
    $1 != m { next }
    { b = $3; ticks[$2, b] = $4 }
    alone == "true" && $6 > 0 { r[b, ++n[b]] = $4 / $6; t[b, n[b]] = 100 * $4 / hz / $7; f[b, n[b]] = 100 * $6 / hz / $7 }
    alone != "true" && $5 > 0 { r[b, ++n[b]] = $4 / $5; f[b, n[b]] = $6 / $5 }
    END {
      for (b = 0; b < builds; b++) {
        delete rb; delete tb; delete fb
        for (i = 1; i <= n[b]; i++) { rb[i] = r[b, i]; tb[i] = t[b, i]; fb[i] = f[b, i] }
        if (alone == "true")
          printf "%-12s build %d  Tarvisk %.2f %% of a core   floor %.2f %%   Tarvisk/floor %.3f\n",
            m, b, median(tb, n[b]), median(fb, n[b]), median(rb, n[b])
        else
          printf "%-12s build %d  Tarvisk/peer %.3f   floor/peer %.3f\n", m, b, median(rb, n[b]), median(fb, n[b])
      }
      if (builds == 2) {
        k = 0
        for (key in ticks) {
          split(key, part, SUBSEP)
          if (part[2] == 0 && ticks[part[1], 1] > 0) pair[++k] = ticks[key] / ticks[part[1], 1]
        }
        printf "%-12s build 0 / build 1, Tarvisk ticks, median of the runs: %.3f\n", m, median(pair, k)
      }
    }' "$results"
done
if $alone; then echo "goal: under 4 % of a core, within 1.5 times the floor"; fi
echo "screenshots of the first runs: $shots"
