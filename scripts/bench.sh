#!/usr/bin/env bash
# bench.sh [benchmark options]: builds the reader and card step benchmarks
# (optimised) and runs them. The first run writes a large MYOB file (over 500 MB)
# to $TMPDIR/kv-bench/ and later runs reuse it while the large company has as
# many records; delete that folder to make it again.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench
jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_BENCH=ON -DKV_BUILD_UI=OFF \
  -DKV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target myob_reader_bench card_step_bench -j "$jobs"
"$build/bin/myob_reader_bench" "$@"
"$build/bin/card_step_bench" "$@"
