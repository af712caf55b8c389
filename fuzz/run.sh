#!/usr/bin/env bash
# Runs one fuzz target for a number of seconds: fuzz/run.sh TARGET SECONDS [libFuzzer options]
# TARGET is fen, edit, console, xboard or uci. New inputs go to build-fuzz/corpus/TARGET,
# the seed corpus in fuzz/corpus/TARGET is only read; findings land in build-fuzz/findings.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 fen|edit|console|xboard|uci SECONDS [libFuzzer options]" >&2
  exit 2
fi
target=$1 seconds=$2
shift 2
cd "$(dirname "$0")/.."
build=build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTOLVERA_FUZZ=ON -DTOLVERA_TESTS=OFF >/dev/null
cmake --build "$build" --target "fuzz_$target"
mkdir -p "$build/corpus/$target" "$build/findings/$target"
exec "$build/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -max_len=4096 \
  -print_final_stats=1 -artifact_prefix="$build/findings/$target/" "$@" \
  "$build/corpus/$target" "fuzz/corpus/$target"
