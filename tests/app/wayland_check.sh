#!/usr/bin/env bash
# Tarvisk as a native Wayland client: runs the program under a weston of our
# own and checks, from the compositor's side, that its toplevel is titled
# "Tarvisk", has the app id "tarvisk" and a 356 x 254 client area, that it
# stays up without printing anything, and that the client area looks exactly
# as the same window does under Xvfb. Then the compositor asks the window to
# be maximised (by weston's key and by the frame's button), fullscreen and
# larger (a resize drag), and asks the About box to be maximised: each time
# the program goes on drawing, the window goes back to normal and its client
# area to 356 x 254.
#
# weston runs on its X11 backend inside an Xvfb of ours, beside the X11
# window, so that xdotool can press weston's keys and click in its output.
#
#   tests/app/wayland_check.sh path/to/ombrel      (ctest: app_wayland_test)
#
# Prints OK, or a FAIL line followed by the logs. Everything it starts is
# stopped by process id on exit.
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 path/to/ombrel" >&2; exit 2; }
binary="$(realpath "$1")"
[ -x "$binary" ] || { echo "FAIL: no program at $1" >&2; exit 1; }

# shellcheck source=SCRIPTDIR/../../scripts/headless.sh
source "$(dirname "$0")/../../scripts/headless.sh"
headless_begin wayland
work="$headless_work"
mkdir "$work/cwd" "$work/shots"
# weston's output window at the screen's corner, the X11 window centred well
# clear of it; the pointer waits outside both.
headless_xvfb_sized 2000x800
xdotool mousemove 1999 799

readonly title="Tarvisk" app_id="tarvisk" width=356 height=254
readonly stay_up=3

fail() {
  echo "FAIL: $*" >&2
  local log
  for log in wayland.err x11.err scene.txt weston.log; do
    [ -s "$work/$log" ] || continue
    echo "--- $log" >&2
    # The compositor's log is mostly the protocol dump: its own lines only.
    grep -v '\]\[proto\] ' "$work/$log" | tail -n 40 >&2
  done
  if [ -s "$work/weston.log" ]; then
    echo "--- the last of the windows' protocol" >&2
    grep -E 'xdg_(toplevel|surface)@[0-9]+\.' "$work/weston.log" | tail -n 20 >&2
  fi
  exit 1
}
# headless.sh reports its own failures (Xvfb, no window) through this name.
headless_fail() { fail "$@"; }

# Runs a check until it holds, for up to 10 s: what another process does is
# waited for, never assumed after a fixed pause, and only a failure waits
# that long on a loaded machine.
poll() {
  local deadline=$((SECONDS + 10))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
# The same while the program is up; fails saying what was awaited.
wait_for() {
  local what="$1"
  shift
  poll running_and "$what" "$@" || fail "$what"
}
running_and() {
  kill -0 "$app" 2>/dev/null || fail "the program ended: $1"
  shift
  "$@"
}

# The stock desktop shell, as a user has it, minus what only slows the start
# or moves pictures: the on-screen keyboard, the panel, animations. The debug
# protocol is what lets a client take screenshots and read the scene graph.
cat >"$work/weston.ini" <<'INI'
[shell]
panel-position=none
background-color=0xff204060
locking=false
animation=none
startup-animation=none
close-animation=none
focus-animation=none

[input-method]
path=
INI
socket="tarvisk-test-$$"
weston --config="$work/weston.ini" --backend=x11-backend.so --use-pixman \
  --width=640 --height=480 --socket="$socket" --idle-time=0 --debug \
  --log="$work/weston.log" --logger-scopes=log,proto >"$work/weston.out" 2>&1 &
weston_pid=$!
headless_track "$weston_pid"
for _ in $(seq 100); do
  [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
  kill -0 "$weston_pid" 2>/dev/null || fail "weston ended at start: $(cat "$work/weston.out")"
  sleep 0.05
done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || fail "weston made no socket in 5 s"
export WAYLAND_DISPLAY="$socket"

# No X display to fall back to, and a sound server that is not there: the
# program needs sound only once started.
(cd "$work/cwd" && exec env -u DISPLAY QT_QPA_PLATFORM=wayland \
  PULSE_SERVER=unix:/nonexistent "$binary") >"$work/wayland.out" 2>"$work/wayland.err" &
app=$!
headless_track "$app"

# The compositor's own view of the program's toplevel, one field a line: its
# label (kind, title and app id), its surface size, then the opaque region's
# x, y, width and height in output coordinates: Qt marks the client area
# opaque and leaves its own decoration out.
scene_fields() {
  timeout 5 weston-debug scene-graph >"$work/scene.txt" 2>&1 || return 1
  awk -v pid="$app" '
    function numbers(line, n) {
      sub(/->/, " ", line); gsub(/[^0-9-]+/, " ", line); return split(line, n, " ")
    }
    /^\t*View [0-9]+ \(/ {
      mine = index($0, "(role xdg_toplevel, PID " pid ",") > 0
      if (mine) {
        label = $0
        sub(/^.*, surface ID [0-9]+, /, "", label); sub(/, 0x[0-9a-f]+\):$/, "", label)
        print label
      }
      next
    }
    mine && /position:/ { numbers($0, p); print p[3] - p[1] "x" p[4] - p[2] }
    mine && /\[opaque:/ {
      numbers($0, o); print o[1]; print o[2]; print o[3] - o[1]; print o[4] - o[2]
      mine = 0
    }
    mine && /\[fully opaque\]/ {
      print p[1]; print p[2]; print p[3] - p[1]; print p[4] - p[2]
      mine = 0
    }' "$work/scene.txt"
}

fields=()
mapped() {
  mapfile -t fields < <(scene_fields) || true
  [ "${#fields[@]}" -ge 6 ]
}
wait_for "no mapped toplevel with an opaque client area from the program in 10 s" mapped
sleep "$stay_up" &
stay_timer=$!
headless_track "$stay_timer"

label="top-level window '$title' of $app_id"
[ "${fields[0]}" = "$label" ] || fail "the compositor shows \"${fields[0]}\", not \"$label\""

# The same window under X11 meanwhile, for the picture.
(cd "$work/cwd" && exec env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb \
  PULSE_SERVER=unix:/nonexistent "$binary") >"$work/x11.out" 2>"$work/x11.err" &
headless_track $!
x11_window="$(headless_window)"

wait "$stay_timer"
kill -0 "$app" 2>/dev/null || fail "the program ended within ${stay_up} s of showing its window"
mapfile -t fields < <(scene_fields) || true
[ "${#fields[@]}" -ge 6 ] || fail "the window was no longer mapped after ${stay_up} s"

[ "${fields[0]}" = "$label" ] || fail "after ${stay_up} s the compositor shows \"${fields[0]}\""
[ "${fields[4]}x${fields[5]}" = "${width}x$height" ] ||
  fail "client area is ${fields[4]}x${fields[5]}, not ${width}x$height (surface ${fields[1]})"

# The size is the least the window takes, and no upper bound is left for the
# compositor's requests to run into (platform/widgets/FixedSize.h); only the
# program makes xdg toplevels on this compositor.
last_request() {
  grep -o "rq xdg_toplevel@[0-9]*\.$1([^)]*)" "$work/weston.log" | tail -n1 | sed 's/.*(\(.*\))/\1/'
}
got="$(last_request set_min_size)"
[ "$got" = "$width, $height" ] || fail "set_min_size is '${got:-never sent}', not '$width, $height'"
got="$(last_request set_max_size)"
[ "$got" = "0, 0" ] || fail "set_max_size is '${got:-never sent}', not unbounded"

# Anything the program printed is a warning: it says nothing when all is well.
if [ -s "$work/wayland.err" ] || [ -s "$work/wayland.out" ]; then
  fail "the program printed under Wayland: $(cat "$work/wayland.err" "$work/wayland.out" | head -n5)"
fi

(cd "$work/shots" && timeout 10 weston-screenshooter) >"$work/shot.log" 2>&1 ||
  fail "weston took no screenshot: $(cat "$work/shot.log")"
shot=("$work"/shots/*.png)
[ -f "${shot[0]}" ] || fail "weston took no screenshot"
convert "${shot[0]}" -crop "${width}x$height+${fields[2]}+${fields[3]}" +repage \
  "$work/wayland.png"
# The X11 window is mapped, but on a loaded machine it may not have drawn
# yet: it is looked at again until it matches.
differing=""
x11_matches() {
  import -window "$x11_window" "$work/x11.png" || return 1
  differing="$(compare -metric AE "$work/x11.png" "$work/wayland.png" "$work/diff.png" 2>&1)"
}
if ! poll x11_matches; then
  kept="$(mktemp -d /tmp/tarvisk-wayland-pictures-XXXXXX)"
  cp "$work/x11.png" "$work/wayland.png" "$work/diff.png" "${shot[0]}" "$kept/" 2>/dev/null || true
  fail "the client area differs from the X11 window in ${differing} pixels (pictures in $kept)"
fi

# What the compositor asks. Its requests and answers are read from its
# protocol log, after a mark taken before each ask.
weston_window="$(xdotool search --class '^Weston Compositor$' | head -n1)"
[ -n "$weston_window" ] || fail "no weston output window on the X server"
toplevel_of() {
  grep -o "rq xdg_toplevel@[0-9]*\.set_title(\"$1\")" "$work/weston.log" | tail -n1 |
    sed 's/.*@\([0-9]*\)\..*/\1/'
}
mark() { wc -l <"$work/weston.log"; }
since() { tail -n +"$(($1 + 1))" "$work/weston.log"; }
# The sizes weston configured toplevel $2 with since mark $1, one a line:
# "0, 0" is the normal state at the window's own size.
configured() { since "$1" | grep -o "ev xdg_toplevel@$2\.configure([0-9]*, [0-9]*" | sed 's/.*(//'; }
press() { xdotool windowfocus --sync "$weston_window" key "$@"; }
# The pointer enters weston's window from outside at every use: weston's X11
# backend places its pointer right only where the pointer came in.
point() { xdotool mousemove 1999 799 mousemove --window "$weston_window" "$1" "$2"; }
asked() { configured "$1" "$2" | grep -qx "$3"; }
requested() { since "$1" | grep -q "rq xdg_toplevel@$2\.$3"; }
shown() { [ -n "$(toplevel_of "$1")" ]; }
back_to_normal() { [ "$(configured "$1" "$2" | tail -n1)" = "0, 0" ]; }
client_area_fixed() {
  mapfile -t fields < <(scene_fields) || true
  [ "${#fields[@]}" -ge 6 ] && [ "${fields[4]}x${fields[5]}" = "${width}x$height" ]
}
# After the ask, the program draws (the gain moves one page) and must still
# be up a second later with its client area at its own size: a client whose
# drawing does not match the state it was configured in is ended there.
drawn_at_own_size() {
  press Next
  sleep 1
  kill -0 "$app" 2>/dev/null || fail "the program ended after $1: $(head -n3 "$work/wayland.err")"
  wait_for "after $1 the client area stayed at ${fields[4]:-?}x${fields[5]:-?}" client_area_fixed
}

main="$(toplevel_of "$title")"
full="640, 480"  # the output's size: what maximised and fullscreen ask for here
for ask in "weston's maximise key" "weston's fullscreen key" "the frame's maximise button"; do
  at="$(mark)"
  case "$ask" in
    *maximise\ key) press super+shift+m ;;
    *fullscreen\ key) press super+shift+f ;;
    *button)
      # Qt's frame: 30 pixels of caption above the client area, the maximise
      # button's middle 37 pixels in from the client area's right edge.
      point "$((fields[2] + width - 37))" "$((fields[3] - 15))"
      xdotool click 1 mousemove 1999 799
      wait_for "$ask: the program asked for nothing" requested "$at" "$main" "set_maximized()"
      ;;
  esac
  wait_for "$ask: weston did not configure the window at $full" asked "$at" "$main" "$full"
  wait_for "$ask: the window did not go back to normal" back_to_normal "$at" "$main"
  drawn_at_own_size "$ask"
done

# weston's resize binding, dragged out from the window's lower right part.
at="$(mark)"
point "$((fields[2] + width - 20))" "$((fields[3] + height - 20))"
xdotool keydown super keydown shift mousedown 1 \
  mousemove_relative --sync 60 40 mousemove_relative --sync 60 40 \
  mouseup 1 keyup shift keyup super mousemove 1999 799
wait_for "a resize drag: weston asked for no size" asked "$at" "$main" "[1-9].*"
drawn_at_own_size "a resize drag"

# The About box, maximised by weston's key while it has the focus.
read -r x y < <(awk '$1 == "about" { print $2, $3 }' "$headless_support/button-centres.txt")
point "$((fields[2] + x))" "$((fields[3] + y))"
xdotool click 1 mousemove 1999 799
wait_for "no About box" shown About
box="$(toplevel_of About)"
at="$(mark)"
press super+shift+m
wait_for "the About box: weston did not configure it at $full" asked "$at" "$box" "$full"
wait_for "the About box did not go back to normal" back_to_normal "$at" "$box"
press Tab
sleep 1
kill -0 "$app" 2>/dev/null || fail "the program ended after the About box was maximised"
press Return

if [ -s "$work/wayland.err" ] || [ -s "$work/wayland.out" ]; then
  fail "the program printed while the compositor asked: $(head -n5 "$work/wayland.err")"
fi
echo "OK"
