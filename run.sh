#!/usr/bin/env bash
# Builds KIRVO if needed and starts it; by default in a demo directory holding the sample storms.
#   ./run.sh [DIR] [KIRVO ARGUMENTS...]
# Only the program and the importer are installed for and built here; ./test.sh adds the
# tests, kirvo-export and what they need.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
build=${KIRVO_BUILD_DIR:-$top/build}
"$top/scripts/deps.sh" program

if [ ! -x "$build/kirvo" ] || [ ! -x "$build/kirvo-import" ]; then
  echo "Building KIRVO for the first time (the program and its importer, in $build); this takes a minute or two."
  if [ ! -f "$build/build.ninja" ]; then
    mkdir -p "$build"
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIRVO_TESTS=OFF \
      -DKIRVO_EXPORT=OFF >"$build/configure.log" 2>&1 ||
      { cat "$build/configure.log" >&2; exit 1; }
  fi
  cmake --build "$build" -j "$(nproc)" --target kirvo kirvo-import
else
  # Later runs: quiet unless something had to be rebuilt and failed.
  if ! out=$(cmake --build "$build" -j "$(nproc)" --target kirvo kirvo-import 2>&1); then
    printf '%s\n' "$out" >&2
    exit 1
  fi
fi

dir="$build/demo"
if [ $# -gt 0 ] && [ -d "$1" ]; then
  dir=$(cd "$1" && pwd)
  shift
else
  mkdir -p "$dir"
  # The demo directory starts with the shipped sample storms; files already there are kept.
  if [ -d "$top/data/storms" ]; then
    cp -n "$top"/data/storms/* "$dir"/ 2>/dev/null || true
  fi
fi
cd "$dir"
exec env KIRVO_DATA="${KIRVO_DATA:-$top/data}" "$build/kirvo" "$@"
