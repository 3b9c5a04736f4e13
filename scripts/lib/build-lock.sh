# shellcheck shell=bash
# Sourced by the scripts that build: two builds into one folder at once break
# each other's programs, so each build holds the folder's lock.
#
#   lock_build FOLDER   waits until no other script builds into FOLDER, then
#                       holds its lock (on descriptor 9) until unlock_build
#   unlock_build

lock_build() {
  mkdir -p "$1"
  exec 9>"$1/.build.lock"
  flock -n 9 && return
  echo "Waiting for another build in $1 to end..."
  # A second at a time, so that a stop signal's trap runs within a second
  # rather than when the other build ends.
  until flock -w 1 9; do :; done
}

unlock_build() {
  exec 9>&-
}
