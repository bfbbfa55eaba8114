#!/usr/bin/env bash
# Builds KIRVO and runs every test: once in a normal build, once under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/deps.sh"
jobs=$(nproc)

# The build ./run.sh made holds only the program: the tests and kirvo-export are added to it.
"$top/scripts/build.sh" build Release -DKIRVO_TESTS=ON -DKIRVO_EXPORT=ON
(cd "$top/build" && ctest --output-on-failure -j "$jobs")

"$top/scripts/build.sh" build-asan Debug -DKIRVO_SANITIZE=ON
(cd "$top/build-asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs" -LE benchmark)

# Fuzzing of the file readers: a libFuzzer build with clang (sanitizers on), each target run
# for a short, bounded time on a scratch copy of its seed corpus.
fuzz_seconds=${KIRVO_FUZZ_SECONDS:-15}
CXX=clang++ "$top/scripts/build.sh" build-fuzz Debug -DKIRVO_FUZZ=ON -DKIRVO_SANITIZE=ON -DKIRVO_TESTS=OFF
for corpus in "$top"/tests/*/fuzz/corpus/*/; do
  name=$(basename "$corpus")
  scratch=$(mktemp -d)
  cp "$corpus"/* "$scratch"/
  if ! (cd "$top/build-fuzz" && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "./fuzz_$name" -max_total_time="$fuzz_seconds" -max_len=4096 "$scratch" >"$scratch.log" 2>&1); then
    cat "$scratch.log"
    echo "fuzz_$name failed" >&2
    exit 1
  fi
  echo "fuzz_$name: $(grep -m1 -o 'Done [0-9]* runs.*' "$scratch.log")"
  rm -rf "$scratch" "$scratch.log"
done
