#!/usr/bin/env bash
# Makes the Debian packages of this source tree with debhelper, in OUT:
# kiemura_VERSION_ARCH.deb (the game, the simulator, the headless peer) and
# kiemura-relay_VERSION_ARCH.deb (the relay and its systemd unit), then
# checks both with lintian: an error or a warning fails.
# Usage: packaging/make-deb.sh OUT [JOBS]
# KIEMURA_CMAKE_FLAGS, if set, is added to the build's cmake command line.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
jobs=${2:-$(nproc)}
version=$(head -n 1 "$source_dir/VERSION")
arch=$(dpkg --print-architecture)

# The package tree: a copy of the source (what git tracks, and new files it
# does not ignore; outside git, all but the build folders) with
# packaging/debian as its debian/, and a changelog entry for this version,
# dated by the last commit so that the same source makes the same package
# (now, outside git).
tree="$out/kiemura-$version"
rm -rf "$tree"
mkdir -p "$tree"
if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
  git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
    tar -C "$source_dir" --null -T - --ignore-failed-read -c -f - | tar -C "$tree" -x -f -
else
  tar -C "$source_dir" --exclude='./build*' --exclude=node_modules -c -f - . | tar -C "$tree" -x -f -
fi
rm -rf "$tree/debian"
cp -r "$source_dir/packaging/debian" "$tree/debian"
epoch=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || date +%s)
maintainer=$(sed -n 's/^Maintainer: //p' "$tree/debian/control")
cat >"$tree/debian/changelog" <<CHANGELOG
kiemura ($version) unstable; urgency=medium

  * Kiemura $version.

 -- $maintainer  $(date -u -R -d "@$epoch")
CHANGELOG

(cd "$tree" && KIEMURA_CMAKE_FLAGS="${KIEMURA_CMAKE_FLAGS:-}" \
  dpkg-buildpackage --build=binary --no-sign -j"$jobs")

packages=("$out/kiemura_${version}_$arch.deb" "$out/kiemura-relay_${version}_$arch.deb")
lintian --fail-on error,warning --display-info "${packages[@]}"
ls -l "${packages[@]}"
