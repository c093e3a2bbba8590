#!/usr/bin/env bash
# kiemura when it cannot run: with no display to open its window on, one
# line saying why and exit status 1; with a command line it cannot run as it
# stands, one line and exit status 2. Either way no file is touched.
#
# Usage: desktop_no_display.sh KIEMURA
set -uo pipefail

game=$1
failed=0
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
printf 'stop 1000\n' > k.txt
printf 'an older replay\n' > old.txt

# expect WHAT STATUS PATTERN ARGS...: the game, run with no display, fails
# with STATUS and one line matching PATTERN.
expect() {
  local what=$1 expected=$2 pattern=$3
  shift 3
  local out status
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@" 2>&1 </dev/null)
  status=$?
  if [ "$status" -ne "$expected" ] || [ "$(printf '%s\n' "$out" | wc -l)" -ne 1 ] || ! [[ "$out" =~ $pattern ]]; then
    echo "$what: exit status $status, said:"
    printf '%s\n' "$out"
    failed=1
  fi
}

expect "no DISPLAY" 1 '^kiemura: no display: DISPLAY is not set$' "$game"
# A display number no X server listens on.
expect "no X server" 1 '^kiemura: cannot open a window on display :65432: ' DISPLAY=:65432 "$game"
expect "existing replay" 1 '^kiemura: no display' "$game" --record old.txt --checkpoints old-c.txt
expect "missing folder" 1 '^kiemura: cannot write nowhere/r.txt: the folder nowhere does not exist$' \
  "$game" --record nowhere/r.txt
expect "scale out of range" 2 '^kiemura: --scale: ' "$game" --scale 99
expect "unknown option" 2 '^kiemura: .*--colour' "$game" --colour 3
expect "record and replay" 2 '^kiemura: --record excludes --replay' "$game" --record r.txt --replay k.txt
expect "one file twice" 2 '^kiemura: --record same.txt and --checkpoints same.txt are the same file$' \
  "$game" --record same.txt --checkpoints same.txt
expect "checkpoints over the replay" 2 '^kiemura: --replay k.txt and --checkpoints k.txt are the same file$' \
  "$game" --replay k.txt --checkpoints k.txt

if [ "$(cat old.txt)" != "an older replay" ] || [ "$(cat k.txt)" != "stop 1000" ] ||
  [ "$(ls | tr '\n' ' ')" != "k.txt old.txt " ]; then
  echo "files touched:"
  ls -l
  failed=1
fi
exit $failed
