# shellcheck shell=bash
# Sourced by a script that starts programs in the background: it keeps what
# the script started and stops all of it when the script ends, on Ctrl+C
# (INT), SIGTERM or a closed terminal (HUP). Source it before starting
# anything; the script may set at_end to a function that runs after its
# programs have stopped (to remove its temporary folders), given the script's
# exit status.
#
#   start_child [--group] program [args...]   starts it in the background;
#       with --group in a process group of its own, stopped as a whole (the
#       programs it starts included). $! is the started process.
#   wait_until process command [args...]      waits up to 10 seconds for the
#       command to succeed while the process runs; answers whether it did.

children=()    # what to stop, in starting order: a process, or -group
at_end=""

start_child() {
  if [ "$1" = --group ]; then
    shift
    setsid "$@" &
    children+=("-$!")
  else
    "$@" &
    children+=("$!")
  fi
}

wait_until() {
  local process=$1
  shift
  for _ in $(seq 100); do
    "$@" && return 0
    kill -0 -- "$process" 2>/dev/null || break
    sleep 0.1
  done
  "$@"
}

# Each started process, newest first: SIGTERM, then SIGKILL if it is still
# there 5 seconds later.
stop_children() {
  local i target
  for ((i = ${#children[@]} - 1; i >= 0; i--)); do
    target=${children[i]}
    kill -TERM -- "$target" 2>/dev/null || continue
    for _ in $(seq 50); do
      kill -0 -- "$target" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL -- "$target" 2>/dev/null || true
  done
  children=()
}

end_children() {
  local status=$?
  trap '' INT TERM HUP # a signal that follows (a closed terminal after Ctrl+C) cuts nothing short
  stop_children
  [ -z "$at_end" ] || "$at_end" "$status"
  exit "$status"
}

# A signal ends the script with its usual status (128 + its number), which
# at_end is given.
trap end_children EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
