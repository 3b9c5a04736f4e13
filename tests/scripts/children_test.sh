#!/usr/bin/env bash
# children_test.sh SOURCE_FOLDER: a script that sources scripts/lib/children.sh
# and starts children in a tight loop (alone, in a group of their own, and
# groups that start programs of their own) is stopped by SIGTERM at a
# different moment each time, many times over: nothing it started is left.
# Every wait is bounded.
set -euo pipefail
source_folder=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/children test.XXXXXX")
mark=$(basename "$work" | tr -c 'A-Za-z0-9\n' _)
runs=40

# What a run started, found by a mark in the environment it inherits.
marked_processes() {
  grep -lzx "CHILDREN_TEST=$mark" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 || true
}
kill_marked() {
  local left
  mapfile -t left < <(marked_processes)
  ((${#left[@]} == 0)) || kill -KILL "${left[@]}" 2>/dev/null || true
}
finish() {
  kill_marked
  rm -rf "$work"
}
trap finish EXIT

cat >"$work/starter.sh" <<END
source "$source_folder/scripts/lib/children.sh"
while :; do
  start_child sleep 600
  start_child --group sleep 600
  start_child --group bash -c 'sleep 600 & sleep 600 & wait'
done
END

failures=0
for run in $(seq "$runs"); do
  CHILDREN_TEST=$mark bash "$work/starter.sh" &
  starter=$!
  sleep "0.0$((RANDOM % 5))"
  kill -TERM "$starter"
  status=0
  for _ in $(seq 1200); do # up to 2 minutes
    kill -0 "$starter" 2>/dev/null || break
    sleep 0.1
  done
  wait "$starter" || status=$?
  mapfile -t left < <(marked_processes)
  if ((status != 143 || ${#left[@]})); then
    echo "run $run: the script ended with status $status; ${#left[@]} processes left" >&2
    kill_marked
    failures=$((failures + 1))
  fi
done
if ((failures)); then
  echo "FAILED in $failures of $runs runs" >&2
  exit 1
fi
echo "passed: nothing left in $runs runs"
