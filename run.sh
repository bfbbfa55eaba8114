#!/usr/bin/env bash
# Builds KIRVO if needed and starts it; by default in a demo directory holding the sample storms.
#   ./run.sh [DIR] [KIRVO ARGUMENTS...]
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/deps.sh"
"$top/scripts/build.sh" build Release >/dev/null

dir="$top/build/demo"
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
exec env KIRVO_DATA="${KIRVO_DATA:-$top/data}" "$top/build/kirvo" "$@"
