# shellcheck shell=bash
# A process's CPU time and its threads' wake-ups, from /proc. Sourced.
#
#   process_ticks PID        user + system ticks so far, ended threads included
#                            (PID/task/TID: one thread's)
#   thread_lines PID         one line per thread: id, name, ticks, voluntary
#                            and involuntary context switches so far
#   thread_report WHO BEFORE AFTER SECONDS
#                            per thread name, between two thread_lines
#                            snapshots SECONDS apart: ticks and wake-ups per
#                            second, over the threads alive at both and not idle

# The fields after the command name (which may hold spaces) start with the
# state, field 3.
process_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

thread_lines() {
  local task name
  for task in /proc/"$1"/task/*; do
    name="$(tr ' ' '_' <"$task/comm")"
    printf '%s %s %s %s\n' "${task##*/}" "$name" "$(process_ticks "${task#/proc/}")" \
      "$(awk '/^(non)?voluntary_ctxt_switches/ { printf "%s ", $2 }' "$task/status")"
  done 2>/dev/null || true
}

# A voluntary switch is one sleep, so one wake-up.
thread_report() {
  awk -v s="$4" -v who="$1" 'NR == FNR { t[$1] = $3; v[$1] = $4; next }
    ($1 in t) { ticks[$2] += $3 - t[$1]; wakes[$2] += $4 - v[$1] }
    END { for (n in ticks) if (ticks[n] || wakes[n])
      printf "    %-8s %-16s %5d ticks %6.0f wakes/s\n", who, n, ticks[n], wakes[n] / s }' \
    "$2" "$3" | sort -k2,2
}

# sleep_places TID SECONDS
#                            how often thread TID fell asleep per second over
#                            the next SECONDS, by where, from the scheduler's
#                            own record: in its event loop's poll, on a futex
#                            (a lock, or a reply another thread reads for it),
#                            or elsewhere. Needs perf and the right to trace
#                            (root, or perf_event_paranoid at most 1); says so
#                            and returns 1 without them.
sleep_places() {
  local data
  command -v perf >/dev/null || { echo "    (no perf: sleeps not sorted)"; return 1; }
  data="$(mktemp)"
  if ! perf record -q -e sched:sched_switch -g -t "$1" -o "$data" -- sleep "$2" >/dev/null 2>&1; then
    rm -f "$data"
    echo "    (perf may not trace here: sleeps not sorted)"
    return 1
  fi
  # Each switch, then its kernel stack; a switch away from a sleeping
  # thread (state S or D) is a sleep, a running one was preempted.
  perf script -i "$data" 2>/dev/null | awk -v s="$2" '
    function flush() { if (sleeping) count[where]++; sleeping = 0 }
    /sched:sched_switch/ { flush(); sleeping = / prev_state=[SD]/; where = "elsewhere"; next }
    /do_sys_poll|do_poll/ && where == "elsewhere" { where = "event loop" }
    /futex_wait/ { where = "futex" }
    END {
      flush()
      printf "    sleeps/s: event loop %.0f, futex %.0f, elsewhere %.0f\n",
        count["event loop"] / s, count["futex"] / s, count["elsewhere"] / s
    }'
  rm -f "$data"
}
