# shellcheck shell=bash
# Sourced by a script that starts programs in the background: it keeps what
# the script started and stops all of it when the script ends, on Ctrl+C
# (INT), SIGTERM or a closed terminal (HUP), however the signal falls. Source
# it before starting anything; the script may set at_end to a function that
# runs after its programs have stopped (to remove its temporary folders),
# given the script's exit status.
#
#   start_child [--group] program [args...]   starts it in the background;
#       with --group in a process group of its own, stopped as a whole (the
#       programs it starts included). $! is the started process. A
#       redirection after the call (8>&-) applies to the program: a
#       descriptor the script locks with is closed so, never kept by it.
#   wait_until process command [args...]      waits up to 10 seconds for the
#       command to succeed while the process runs; answers whether it did.

children=()  # what to stop, in starting order: a process, or -process for its group
at_end=""
starting=0   # a start under way: a stop signal that comes waits for its record
stopped_by="" # the status that signal ends the script with

start_child() {
  starting=1
  if [ "$1" = --group ]; then
    shift
    setsid "$@" &
    children+=("-$!")
  else
    "$@" &
    children+=("$!")
  fi
  starting=0
  [ -z "$stopped_by" ] || exit "$stopped_by"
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

# Sends the signal to a started process, and for a group to the group too:
# one signalled before it made its group is still reached. Answers whether
# anything was there to signal.
signal_child() { # signal, process or -process
  local found=1
  kill "-$1" -- "$2" 2>/dev/null && found=0
  if [[ $2 == -* ]] && kill "-$1" -- "${2#-}" 2>/dev/null; then
    found=0
  fi
  return "$found"
}

# Each started process, newest first: SIGTERM, then SIGKILL if it (or its
# group) is still there 5 seconds later.
stop_children() {
  local i target until
  for ((i = ${#children[@]} - 1; i >= 0; i--)); do
    target=${children[i]}
    signal_child TERM "$target" || continue
    until=$((SECONDS + 5))
    while signal_child 0 "$target" && ((SECONDS <= until)); do
      sleep 0.05
    done
    signal_child KILL "$target" || true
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
# at_end is given; one that comes while a program starts waits until that
# program is recorded, so it is stopped too.
stop_by() { # status
  if ((starting)); then
    stopped_by=$1
  else
    exit "$1"
  fi
}
trap end_children EXIT
trap 'stop_by 130' INT
trap 'stop_by 143' TERM
trap 'stop_by 129' HUP
