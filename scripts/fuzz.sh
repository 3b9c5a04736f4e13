#!/usr/bin/env bash
# fuzz.sh [seconds] [target...]: builds the fuzz targets with clang, writes their
# seed corpora and fuzzes every target (or the ones named) for the given time
# (60 s by default), the targets side by side. Each target first replays the
# inputs that once broke it (fuzz/crashes/<target>/). Fails on any crash, hang
# (5 s for one input), sanitizer report or broken check of a target; the input
# that caused it is left in build-fuzz/artifacts/<target>/, and each target's
# output in build-fuzz/logs/<target>.log.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift $(($# > 0 ? 1 : 0))
build=build-fuzz
jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))

# Every target, with the longest input it is given.
declare -A max_len=(
  [myob_file_fuzzer]=65536
  [event_frame_fuzzer]=4096
  [frame_stream_fuzzer]=4096
  [import_map_fuzzer]=4096
  [standin_import_fuzzer]=16384
)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(myob_file_fuzzer event_frame_fuzzer frame_stream_fuzzer import_map_fuzzer
    standin_import_fuzzer)
fi
for target in "${targets[@]}"; do
  [ -n "${max_len[$target]:-}" ] || { echo "fuzz.sh: no fuzz target $target" >&2; exit 2; }
done

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKV_BUILD_FUZZ=ON -DKV_BUILD_UI=OFF -DKV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}" write_fuzz_seeds -j "$jobs"

seeds="$build/fuzz-seeds"
rm -rf "$seeds"
"$build/bin/write_fuzz_seeds" "$seeds"
mkdir -p "$build/logs"

fuzz() {
  local target=$1
  local corpus="$build/corpus/$target" artifacts="$build/artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
  if compgen -G "fuzz/crashes/$target/*" >/dev/null; then
    "$build/bin/$target" -timeout=5 fuzz/crashes/"$target"/*
  fi
  "$build/bin/$target" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
    -max_len="${max_len[$target]}" -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$corpus" "$seeds/$target"
}

declare -A pids
for target in "${targets[@]}"; do
  fuzz "$target" >"$build/logs/$target.log" 2>&1 &
  pids[$target]=$!
done
failed=0
for target in "${targets[@]}"; do
  log="$build/logs/$target.log"
  if wait "${pids[$target]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    reached=$(grep -o 'cov: [0-9]* ft: [0-9]* corp: [0-9]*/[0-9a-zA-Z]*' "$log" | tail -n 1)
    echo "$target: $runs runs, $rate/s, $reached"
  else
    failed=1
    echo "$target FAILED; the end of $log:"
    tail -n 60 "$log"
  fi
done
exit "$failed"
