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
