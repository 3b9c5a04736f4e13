#!/usr/bin/env bash
# bench.sh [benchmark options]: builds the benchmarks (optimised) and runs them:
# the reader's, the card step's and the item step's (they take the options),
# then the whole run of a large company against the stand-in, which also
# prints the median Eval round trip over the kept request link (target <= 20
# us) and the order step's request wall time (target <= 6 s); it builds
# eval_round_trip_bench too (see the README). The first run writes two large
# MYOB files (over 1 GB and over 800 MB) to $TMPDIR/kv-bench/ and later runs
# reuse them; a company with more records makes a new one. Delete that folder
# to make them again.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench
jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_BENCH=ON -DKV_BUILD_UI=OFF \
  -DKV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target myob_reader_bench card_step_bench item_step_bench \
  whole_run_bench eval_round_trip_bench -j "$jobs"
"$build/bin/myob_reader_bench" "$@"
"$build/bin/card_step_bench" "$@"
"$build/bin/item_step_bench" "$@"
"$build/bin/whole_run_bench"
