# Sourced by the desktop benchmarks: what a process has cost so far, from
# /proc. `seconds` is the length of a measurement.

# CPU time of the whole process so far, all its threads (a GL driver's
# among them), in nanoseconds: user and system time from /proc/PID/stat, in
# clock ticks. The command name in parentheses may hold spaces: the fields
# are counted after it.
cpu_ns() {
  local stat ticks
  stat=$(cat "/proc/$1/stat")
  stat=${stat##*) }
  ticks=$(getconf CLK_TCK)
  awk -v t="$ticks" '{ printf "%d", ($12 + $13) * 1e9 / t }' <<<"$stat"
}

# How many times the process has gone to sleep so far, all its threads: its
# voluntary context switches, each of which ends in a wake-up.
sleeps() {
  awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }' /proc/"$1"/task/*/status
}

# CPU time $1 (ns) as a share of one core over $seconds s, and a count $1
# as a rate a second.
share() { awk -v ns="$1" -v s="$seconds" 'BEGIN { printf "%.2f %%", ns / (s * 1e9) * 100 }'; }
rate() { awk -v n="$1" -v s="$seconds" 'BEGIN { printf "%.1f", n / s }'; }
