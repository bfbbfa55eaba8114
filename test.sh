#!/usr/bin/env bash
# Builds KIRVO and runs every test: once in a normal build, once under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/deps.sh"
jobs=$(nproc)

"$top/scripts/build.sh" build Release
(cd "$top/build" && ctest --output-on-failure -j "$jobs")

"$top/scripts/build.sh" build-asan Debug -DKIRVO_SANITIZE=ON
(cd "$top/build-asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs" -LE benchmark)
