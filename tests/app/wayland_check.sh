#!/usr/bin/env bash
# Tarvisk as a native Wayland client: runs the program under a headless weston
# of our own and checks, from the compositor's side, that its toplevel is
# titled "Tarvisk", has the app id "tarvisk" and a fixed 356 x 254 client
# area, that it stays up without printing anything, and that the client area
# looks exactly as the same window does under Xvfb.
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
  exit 1
}
# headless.sh reports its own failures (Xvfb, no window) through this name.
headless_fail() { fail "$@"; }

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
weston --config="$work/weston.ini" --backend=headless-backend.so --use-pixman \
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
deadline=$((SECONDS + 10))
while [ "$SECONDS" -lt "$deadline" ]; do
  kill -0 "$app" 2>/dev/null || fail "the program ended before its window showed"
  mapfile -t fields < <(scene_fields) || true
  [ "${#fields[@]}" -ge 6 ] && break
  sleep 0.1
done
[ "${#fields[@]}" -ge 6 ] || fail "no mapped toplevel with an opaque client area from the program in 10 s"
sleep "$stay_up" &
stay_timer=$!
headless_track "$stay_timer"

label="top-level window '$title' of $app_id"
[ "${fields[0]}" = "$label" ] || fail "the compositor shows \"${fields[0]}\", not \"$label\""

# The same window under X11 meanwhile, for the picture.
headless_xvfb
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

# A fixed size is the last minimum and maximum the client asked for; only the
# program makes xdg toplevels on this compositor.
last_request() {
  grep -o "rq xdg_toplevel@[0-9]*\.$1([^)]*)" "$work/weston.log" | tail -n1 | sed 's/.*(\(.*\))/\1/'
}
for bound in set_min_size set_max_size; do
  got="$(last_request "$bound")"
  [ "$got" = "$width, $height" ] || fail "$bound is '${got:-never sent}', not '$width, $height'"
done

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
import -window "$x11_window" "$work/x11.png"
differing="$(compare -metric AE "$work/x11.png" "$work/wayland.png" "$work/diff.png" 2>&1)" || true
if [ "$differing" != "0" ]; then
  kept="$(mktemp -d /tmp/tarvisk-wayland-pictures-XXXXXX)"
  cp "$work/x11.png" "$work/wayland.png" "$work/diff.png" "${shot[0]}" "$kept/" 2>/dev/null || true
  fail "the client area differs from the X11 window in ${differing} pixels (pictures in $kept)"
fi
echo "OK"
