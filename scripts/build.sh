#!/usr/bin/env bash
# scripts/build.sh DIR TYPE [CMAKE OPTIONS...]: configures (once) and builds KIRVO into DIR.
# Options given for a build configured before (./run.sh's, without the tests) take effect.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir="$top/$1"; type="$2"; shift 2
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@"
elif [ $# -gt 0 ]; then
  cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
fi
cmake --build "$dir" -j "$(nproc)"
