#!/usr/bin/env bash
# kiemura with no display to open its window on: one line saying why, and
# exit status 1.
#
# Usage: desktop_no_display.sh KIEMURA
set -uo pipefail

game=$1
failed=0

# expect WHAT PATTERN ENV...: the game, run with ENV, fails with one line
# matching PATTERN.
expect() {
  local what=$1 pattern=$2
  shift 2
  local out status
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@" "$game" 2>&1 </dev/null)
  status=$?
  if [ "$status" -ne 1 ] || [ "$(printf '%s\n' "$out" | wc -l)" -ne 1 ] || ! [[ "$out" =~ $pattern ]]; then
    echo "$what: exit status $status, said:"
    printf '%s\n' "$out"
    failed=1
  fi
}

expect "no DISPLAY" '^kiemura: no display: DISPLAY is not set$'
# A display number no X server listens on.
expect "no X server" '^kiemura: cannot open a window on display :65432: ' DISPLAY=:65432
exit $failed
