#!/usr/bin/env bash
# Gathers a release into OUT/kiemura-VERSION/: the Debian packages that
# make deb made, the page's bundle as kiemura-web-VERSION.tar.gz (what
# make web made, to serve as it is), and SHA256SUMS of them. The folder is
# made aside and put in place whole, so a failure leaves an earlier one as
# it was.
# Usage: packaging/make-release.sh DEB_FOLDER WEB_BUILD OUT
set -euo pipefail
cd "$(dirname "$0")/.."
deb_dir=$1 web_dir=$2/web out=$3
version=$(head -n 1 VERSION)
arch=$(dpkg --print-architecture)
name=kiemura-$version

for file in "$deb_dir/kiemura_${version}_$arch.deb" "$deb_dir/kiemura-relay_${version}_$arch.deb" \
  "$web_dir/index.html" "$web_dir/kiemura.wasm"; do
  [ -f "$file" ] || { echo "make-release: $file is missing (make deb web)" >&2; exit 1; }
done

mkdir -p "$out"
stage=$(mktemp -d "$out/.$name.XXXXXX")
trap 'rm -rf "$stage"' EXIT
cp "$deb_dir/kiemura_${version}_$arch.deb" "$deb_dir/kiemura-relay_${version}_$arch.deb" "$stage/"

# The bundle is the same bytes for the same page: its files in name order,
# owned by root, dated by the last commit (now, outside git).
epoch=$(git log -1 --format=%ct 2>/dev/null || date +%s)
tar -C "$web_dir/.." --sort=name --mtime="@$epoch" --owner=0 --group=0 --numeric-owner \
  --transform="s,^web,$name-web," -c -f - web | gzip -9 -n >"$stage/$name-web.tar.gz"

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
