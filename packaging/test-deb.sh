#!/usr/bin/env bash
# Installs the Debian packages as a player would, checks what they put on the
# machine, then purges them and checks that nothing of them is left. For CI:
# run as root on a machine where kiemura and kiemura-relay are not installed.
# Usage: packaging/test-deb.sh DEB_FOLDER SIM
#   DEB_FOLDER  where make deb put the packages (build-deb)
#   SIM         a kiemura-sim built from the same source: the installed one
#               must write the same traces as it, and the committed
#               checkpoints
set -euo pipefail
cd "$(dirname "$0")/.."
deb_dir=$(cd "$1" && pwd)
reference_sim=$(realpath "$2")
version=$(head -n 1 VERSION)
arch=$(dpkg --print-architecture)
packages=(kiemura kiemura-relay)
debs=()
for package in "${packages[@]}"; do
  debs+=("$deb_dir/${package}_${version}_$arch.deb")
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'installed'; then
    echo "test-deb: $package is installed already; purge it first (apt-get purge $package)" >&2
    exit 1
  fi
done
work=$(mktemp -d)

# While the packages are installed no service starts: the relay's unit would
# listen on every address of the machine. Debian's policy-rc.d tells the
# packages' scripts to leave services alone.
own_policy=false
if [ ! -e /usr/sbin/policy-rc.d ]; then
  printf '#!/bin/sh\nexit 101\n' >/usr/sbin/policy-rc.d
  chmod 755 /usr/sbin/policy-rc.d
  own_policy=true
fi
cleanup() {
  rm -rf "$work"
  if $own_policy; then rm -f /usr/sbin/policy-rc.d; fi
}
trap cleanup EXIT

# Every file of the machine outside what apt and dpkg keep for themselves, and
# the caches that triggers of other packages rebuild for every package.
machine_files() {
  find /etc /lib /opt /srv /usr /var -xdev \
    \( -path /var/lib/dpkg -o -path /var/lib/apt -o -path /var/cache -o -path /var/log \
    -o -path /var/tmp \) -prune -o \
    ! -name icon-theme.cache ! -name mimeinfo.cache -print 2>/dev/null | LC_ALL=C sort
}
machine_files >"$work/before"

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q --no-install-recommends "${debs[@]}"

# Each program answers --version with the release's version.
for program in /usr/games/kiemura /usr/games/kiemura-sim /usr/games/kiemura-peer /usr/sbin/kiemura-relay; do
  shown=$("$program" --version)
  [ "$shown" = "$(basename "$program") $version" ] || { echo "test-deb: $program --version says '$shown'" >&2; exit 1; }
done

# The installed simulator plays every committed replay to the committed
# checkpoints, tick by tick as the simulator built here does.
for replay in tests/replays/*.txt; do
  name=$(basename "$replay" .txt)
  /usr/games/kiemura-sim "$replay" --trace "$work/$name.trace" --checkpoints "$work/$name.checkpoints" >/dev/null
  "$reference_sim" "$replay" --trace "$work/$name.reference.trace" >/dev/null
  cmp "$work/$name.checkpoints" "tests/replays/$name.checkpoints"
  cmp "$work/$name.trace" "$work/$name.reference.trace"
  echo "test-deb: the installed kiemura-sim plays $name to its checkpoints"
done

# Each manual page is there and lists every option its program's --help does.
for page in 6:/usr/games/kiemura 6:/usr/games/kiemura-sim 6:/usr/games/kiemura-peer 8:/usr/sbin/kiemura-relay; do
  section=${page%%:*} program=${page#*:}
  name=$(basename "$program")
  LC_ALL=C MANWIDTH=1000 man "$section" "$name" >"$work/$name.man"
  grep -q "^NAME" "$work/$name.man"
  for option in $("$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    grep -q -e "$option" "$work/$name.man" || { echo "test-deb: man $section $name lacks $option" >&2; exit 1; }
  done
  echo "test-deb: man $section $name shows every option of $name --help"
done

# The desktop entry, the software centres' data, the icon at every size and
# the relay's unit pass their own checkers.
desktop-file-validate /usr/share/applications/kiemura.desktop
appstreamcli validate --no-net /usr/share/metainfo/org.kiemura.kiemura.metainfo.xml
for size in 16 22 24 32 48 64 128 256; do
  drawn=$(identify -format '%wx%h' "/usr/share/icons/hicolor/${size}x$size/apps/kiemura.png")
  [ "$drawn" = "${size}x$size" ] || { echo "test-deb: the ${size}x$size icon is $drawn" >&2; exit 1; }
done
if command -v systemd-analyze >/dev/null; then
  systemd-analyze verify /lib/systemd/system/kiemura-relay.service
else
  echo "test-deb: systemd-analyze is missing: the relay's unit is not verified"
fi

# The installed relay starts and listens (here, on the loopback only).
/usr/sbin/kiemura-relay --listen 127.0.0.1:0 >"$work/relay.out" 2>&1 &
relay=$!
until [ -s "$work/relay.out" ]; do
  kill -0 "$relay" 2>/dev/null || { cat "$work/relay.out" >&2; echo "test-deb: the relay stopped" >&2; exit 1; }
  sleep 0.1
done
kill "$relay"
wait "$relay" || true
echo "test-deb: the installed relay started: $(head -n 1 "$work/relay.out")"

apt-get purge -y -q "${packages[@]}"
machine_files >"$work/after"
if ! cmp -s "$work/before" "$work/after"; then
  echo "test-deb: the machine's files differ after the purge:" >&2
  diff "$work/before" "$work/after" >&2 || true
  exit 1
fi
echo "test-deb: the packages installed, played, showed their pages and left nothing behind"
