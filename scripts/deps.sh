#!/usr/bin/env bash
# Installs the Debian packages KIRVO builds and tests with; quick when all are there.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libncurses-dev libgtest-dev libpng-dev zlib1g-dev
  console-setup-linux libsdl2-dev tmux clang libclang-rt-dev libbenchmark-dev libsixel-dev
  libsixel-bin socat hp2xx xterm xvfb x11-apps
  kitty mlterm xdotool xfonts-base ncurses-term
  libgdal-dev gdal-bin libxml2-utils jq)
# Tests only: a PostgreSQL server with PostGIS that the export tests start on their own, and
# gpsbabel, a second reader of the KML written.
packages+=(postgresql postgresql-postgis gpsbabel)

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
