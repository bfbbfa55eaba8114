#!/usr/bin/env bash
# scripts/build.sh DIR TYPE [CMAKE OPTIONS...]: configures (once) and builds KIRVO into DIR.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir="$top/$1"; type="$2"; shift 2
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@"
fi
cmake --build "$dir" -j "$(nproc)"
