#!/usr/bin/env bash
# fuzz.sh [seconds]: builds the MYOB reader's fuzzer with clang, writes the seed
# corpus and fuzzes for the given time (60 s by default). Fails on any crash,
# hang (5 s for one input) or sanitizer report; the input that caused it is
# left in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-fuzz
jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKV_BUILD_FUZZ=ON -DKV_BUILD_UI=OFF -DKV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target myob_file_fuzzer write_fuzz_seeds -j "$jobs"

seeds="$build/fuzz-seeds"
corpus="$build/fuzz-corpus"
artifacts="$build/artifacts"
rm -rf "$seeds"
mkdir -p "$corpus" "$artifacts"
"$build/bin/write_fuzz_seeds" "$seeds"

# Inputs that once broke the reader are replayed first.
regressions=()
if compgen -G "fuzz/crashes/*" >/dev/null; then
  regressions=(fuzz/crashes/*)
  "$build/bin/myob_file_fuzzer" -timeout=5 "${regressions[@]}"
fi

ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  "$build/bin/myob_file_fuzzer" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
  -max_len=65536 -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "$seeds"
