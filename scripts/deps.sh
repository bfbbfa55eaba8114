#!/usr/bin/env bash
# Installs the Debian packages KIRVO needs; quick when all are there.
#   scripts/deps.sh program   what the program and its importer build and run with (./run.sh)
#   scripts/deps.sh           that and everything the tests and kirvo-export need (./test.sh)
set -euo pipefail

# The compilers and build tools, ncursesw and libsixel for the terminal, libpng and zlib, SDL2
# for the window, and the VGA console fonts the build compiles the graphics text's font from.
program=(cmake ninja-build g++ pkg-config libncurses-dev libsixel-dev libpng-dev zlib1g-dev
  libsdl2-dev console-setup-linux)
# GoogleTest and Google Benchmark; tmux, xterm with its fonts, Xvfb, xdotool and kitty for the
# tests in real terminals, the terminal descriptions of ncurses-term, libsixel's tools; socat
# and hp2xx for the plotter (a pseudo-terminal pair as COM1, an independent HP-GL renderer);
# GDAL for kirvo-export, with ogrinfo, xmllint and jq to read back what it writes, a PostgreSQL
# server with PostGIS that the export tests start on their own, and gpsbabel, a second reader of
# the KML written; mlterm, another terminal of sixel images; clang for the fuzz runs.
tests=(libgtest-dev libbenchmark-dev tmux xterm xfonts-base xvfb x11-apps xdotool kitty
  ncurses-term libsixel-bin socat hp2xx libgdal-dev gdal-bin libxml2-utils jq clang
  libclang-rt-dev postgresql postgresql-postgis gpsbabel mlterm)

case "${1:-all}" in
  program) packages=("${program[@]}") ;;
  all) packages=("${program[@]}" "${tests[@]}") ;;
  *)
    echo "usage: $0 [program]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages; run as root or install them: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
# The package lists of a fresh machine may be empty or old: read them anew first.
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"
