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
  flock -n 9 || { echo "Waiting for another build in $1 to end..."; flock 9; }
}

unlock_build() {
  exec 9>&-
}
