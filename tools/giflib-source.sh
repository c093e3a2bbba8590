#!/usr/bin/env bash
# Unpacks Debian's source of giflib, the version of the installed libgif-dev,
# into DEST, for the browser build to compile with emscripten. The source
# comes through apt from the machine's own Debian archives (their deb-src
# side, in a private list so that the machine's apt setup is left alone);
# apt checks it against the archive's signed index, and dpkg-source applies
# Debian's patches. Nothing is done when DEST already holds it.
# Usage: tools/giflib-source.sh DEST
set -euo pipefail

dest=${1:?usage: tools/giflib-source.sh DEST}
[ -f "$dest/gif_lib.h" ] && exit 0

version=$(dpkg-query -W -f='${source:Version}' libgif-dev 2>/dev/null) || {
  echo "giflib-source: libgif-dev is not installed (tools/install-deps.sh)" >&2
  exit 1
}
command -v dpkg-source >/dev/null || {
  echo "giflib-source: dpkg-source is missing (apt-get install dpkg-dev)" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial" "$work/parts" "$work/unpack"
# The machine's archives, as source archives.
: >"$work/sources.list"
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list >"$work/sources.list"
fi
for file in /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] || continue
  sed 's/^Types: deb$/Types: deb-src/' "$file" >"$work/parts/$(basename "$file")"
done
for file in /etc/apt/sources.list.d/*.list; do
  [ -f "$file" ] || continue
  sed -n 's/^deb \(.*\)$/deb-src \1/p' "$file" >"$work/parts/$(basename "$file")"
done
apt_options=(
  -o "Dir::Etc::SourceList=$work/sources.list"
  -o "Dir::Etc::SourceParts=$work/parts"
  -o "Dir::State::Lists=$work/lists"
  -o "APT::Sandbox::User=root"
)
apt-get "${apt_options[@]}" update -qq
(cd "$work/unpack" && apt-get "${apt_options[@]}" source -qq "giflib=$version" >/dev/null)

unpacked=("$work"/unpack/giflib-*/)
[ -f "${unpacked[0]}gif_lib.h" ] || {
  echo "giflib-source: giflib $version did not unpack" >&2
  exit 1
}
mkdir -p "$(dirname "$dest")"
rm -rf "$dest"
mv "${unpacked[0]}" "$dest"
echo "giflib-source: Debian's giflib $version in $dest"
