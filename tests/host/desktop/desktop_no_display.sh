#!/usr/bin/env bash
# kiemura when it cannot run: with no display to open its window on, one
# line saying what was tried and what to do, and exit status 1; with a
# command line it cannot run as it stands, one line and exit status 2.
# Either way no file is touched. And its help.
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

# Each message names what was tried and what to do.
expect "no display named" 1 \
  "^kiemura: no display to open the window on: neither X11's DISPLAY nor Wayland's WAYLAND_DISPLAY is set; start kiemura from a desktop session, or set DISPLAY or WAYLAND_DISPLAY$" \
  "$game"
# A display number no X server listens on, a Wayland socket that is not there.
expect "no X server" 1 \
  '^kiemura: cannot open a window: tried X11 on display :65432 \(.+\); check that its X server is running, or set DISPLAY to one that is$' \
  DISPLAY=:65432 "$game"
expect "no Wayland compositor" 1 \
  '^kiemura: cannot open a window: tried Wayland on kiemura-nowhere \(.+\); check that its compositor is running, or set WAYLAND_DISPLAY to one that is$' \
  XDG_RUNTIME_DIR="$folder" WAYLAND_DISPLAY=kiemura-nowhere "$game"
expect "neither" 1 \
  '^kiemura: cannot open a window: tried X11 on display :65432 and Wayland on kiemura-nowhere \(.+\); check that the desktop session is running' \
  XDG_RUNTIME_DIR="$folder" DISPLAY=:65432 WAYLAND_DISPLAY=kiemura-nowhere "$game"
expect "Wayland with no runtime folder" 1 \
  '^kiemura: cannot open a window: tried Wayland on kiemura-nowhere \(XDG_RUNTIME_DIR is not set\)' \
  WAYLAND_DISPLAY=kiemura-nowhere "$game"
expect "existing replay" 1 '^kiemura: no display to open the window on' "$game" --record old.txt --checkpoints old-c.txt
expect "missing folder" 1 '^kiemura: cannot write nowhere/r.txt: the folder nowhere does not exist$' \
  "$game" --record nowhere/r.txt
expect "scale out of range" 2 '^kiemura: --scale: ' "$game" --scale 99
expect "unknown option" 2 \
  '^kiemura: not an option of kiemura: --colour 3 \(kiemura --help lists the options\)$' "$game" --colour 3
expect "value missing" 2 \
  '^kiemura: --record needs a value: --record FILE \(kiemura --help lists the options\)$' "$game" --record
expect "flag given a value" 2 '^kiemura: --window takes no value$' "$game" --window=3
expect "option twice" 2 '^kiemura: --scale is given more than once$' "$game" --scale 2 --scale 3
expect "record and replay" 2 '^kiemura: --record excludes --replay' "$game" --record r.txt --replay k.txt
expect "one file twice" 2 '^kiemura: --record same.txt and --checkpoints same.txt are the same file$' \
  "$game" --record same.txt --checkpoints same.txt
# An empty name is never taken for no file: a replay of '' is no game.
for option in --record --checkpoints --replay; do
  expect "empty $option" 2 "^kiemura: $option: the file name is empty\$" "$game" "$option" ''
done
expect "empty relay" 2 '^kiemura: --relay: the value is empty$' "$game" --host --relay ''
expect "empty scale" 2 "^kiemura: --scale: bad number '': not a whole number" "$game" --scale ''
expect "checkpoints over the replay" 2 '^kiemura: --replay k.txt and --checkpoints k.txt are the same file$' \
  "$game" --replay k.txt --checkpoints k.txt

# The help: every option and the keys in the game's words, none of the
# option library's own, within 80 columns.
help=$("$game" --help) || { echo "--help: exit status $?"; failed=1; }
for line in '^  --window  ' '^  --scale N  ' '^  --record FILE  ' '^  --pace-report  ' '^  --replay FILE  ' \
  '^  --checkpoints FILE  ' '^  -h,--help  ' '^  --version  ' '^Keys in a game:$' '^  Esc  +ends the game$' \
  '^  Esc  +leaves the program$' '^  Enter  +starts a game$' '^  F11  '; do
  grep -qE -e "$line" <<<"$help" || { echo "--help lacks $line"; failed=1; }
done
if awk 'length($0) > 80 {found = 1} END {exit !found}' <<<"$help"; then
  echo "--help has lines wider than a terminal of 80 columns"
  failed=1
fi
if grep -qE 'Print this|Display program|Excludes|REQUIRED|TEXT|INT' <<<"$help"; then
  echo "--help says the option library's words:"
  printf '%s\n' "$help"
  failed=1
fi

if [ "$(cat old.txt)" != "an older replay" ] || [ "$(cat k.txt)" != "stop 1000" ] ||
  [ "$(ls | tr '\n' ' ')" != "k.txt old.txt " ]; then
  echo "files touched:"
  ls -l
  failed=1
fi
exit $failed
