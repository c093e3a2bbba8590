# Sourced by the tests and benchmarks that start programs which say where
# they listen or what to tell a friend: await_line FILE PATTERN waits up to
# 30 s for a line of FILE matching the sed pattern PATTERN and prints its
# group's match; past that it shows the file on standard error and fails.
await_line() {
  local found
  for _ in $(seq 300); do
    found=$(sed -n "s/$2/\\1/p" "$1" | head -1)
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  cat "$1" >&2
  return 1
}
