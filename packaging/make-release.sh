#!/usr/bin/env bash
# Gathers a release into OUT/kiemura-VERSION/: the Debian packages that
# make deb made, the page's bundle as kiemura-VERSION-web.tar.gz (what
# make web made, to serve as it is, with the licences of what it holds), and
# SHA256SUMS of them. The folder is made aside and put in place whole, so a
# failure leaves an earlier one as it was.
# Usage: packaging/make-release.sh DEB_FOLDER WEB_BUILD OUT
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
deb_dir=$1 web_dir=$2/web giflib_dir=$2/giflib-source out=$3
version=$(head -n 1 "$source_dir/VERSION")
arch=$(dpkg --print-architecture)
name=kiemura-$version

for file in "$deb_dir/kiemura_${version}_$arch.deb" "$deb_dir/kiemura-relay_${version}_$arch.deb" \
  "$web_dir/index.html" "$web_dir/kiemura.wasm" "$giflib_dir/COPYING"; do
  [ -f "$file" ] || { echo "make-release: $file is missing (make deb web)" >&2; exit 1; }
done

mkdir -p "$out"
stage=$(mktemp -d "$out/.$name.XXXXXX")
trap 'rm -rf "$stage"' EXIT
cp "$deb_dir/kiemura_${version}_$arch.deb" "$deb_dir/kiemura-relay_${version}_$arch.deb" "$stage/"

# The bundle is the page's folder with the licences of what the page has
# compiled in beside it (the screen font's, giflib's); the same bytes for the
# same page: its files in name order, owned by root, dated by the last
# commit (now, outside git).
bundle="$stage/.bundle/$name-web"
mkdir -p "$bundle"
cp "$web_dir"/* "$bundle/"
cp "$source_dir/src/platform/LICENSE.spleen" "$bundle/LICENSE.spleen"
cp "$giflib_dir/COPYING" "$bundle/LICENSE.giflib"
epoch=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || date +%s)
tar -C "$stage/.bundle" --sort=name --mtime="@$epoch" --owner=0 --group=0 --numeric-owner \
  -c -f - "$name-web" | gzip -9 -n >"$stage/$name-web.tar.gz"
rm -rf "$stage/.bundle"

(cd "$stage" && sha256sum -- *.deb *.tar.gz >SHA256SUMS)
chmod 755 "$stage"
if [ -e "$out/$name" ]; then
  mv "$out/$name" "$stage.old"
fi
mv "$stage" "$out/$name"
rm -rf "$stage.old"
trap - EXIT
ls -l "$out/$name"
cat "$out/$name/SHA256SUMS"
