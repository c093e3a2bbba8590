#!/usr/bin/env bash
# Installs the Debian packages the project needs, if any is missing.
# Usage: tools/install-deps.sh [SET...]
#   build  what building and testing needs (the default)
#   play   the same as build: the desktop game builds with the same set
#   ci     build, plus what the end-to-end tests under Xvfb, the fuzzers and
#          make lint need
#   web    the browser build and its tests: emscripten, chromium, node and npm,
#          dpkg-dev to unpack the giflib source that the page is built with
#   deb    the Debian packages (make deb) and their checks: debhelper, the
#          manual pages' and icons' makers, lintian, the desktop entry's and
#          AppStream data's checkers, systemd-analyze for the relay's unit
set -euo pipefail

build_packages=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libcli11-dev
  libboost-dev
  libsdl2-dev libx11-dev
  libgif-dev
)
ci_packages=(xvfb xauth xdotool imagemagick x11-utils openbox weston clang libclang-rt-14-dev clang-format clang-tidy)

web_packages=(emscripten chromium dpkg-dev)
deb_packages=(debhelper dpkg-dev help2man librsvg2-bin lintian desktop-file-utils appstream man-db systemd)

packages=("${build_packages[@]}")
with_node=false
for set in "${@:-build}"; do
  case "$set" in
    build|play) ;;
    ci) packages+=("${ci_packages[@]}") ;;
    web) packages+=("${web_packages[@]}"); with_node=true ;;
    deb) packages+=("${deb_packages[@]}") ;;
    *) echo "install-deps: unknown set '$set' (build, play, ci, web or deb)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Node.js may come from elsewhere than Debian: any node and npm on PATH do.
if $with_node; then
  command -v node >/dev/null 2>&1 || missing+=(nodejs)
  command -v npm >/dev/null 2>&1 || missing+=(npm)
fi
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  as_root=(sudo)
elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
  as_root=(sudo)
else
  echo "install-deps: these Debian packages are missing and cannot be installed" >&2
  echo "  without root: ${missing[*]}" >&2
  echo "  install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
