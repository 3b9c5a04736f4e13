#!/usr/bin/env bash
# Runs the converter on the sample company file: installs what is missing,
# builds, writes the sample file afresh, starts a Korvane stand-in of its own
# and starts the converter in the sample's folder so that its open dialog
# shows the sample file. Without a display (no DISPLAY or WAYLAND_DISPLAY) the
# converter runs on a virtual screen served over VNC to this machine only.
# Everything it starts stops when the converter ends, on Ctrl+C, SIGTERM or a
# closed terminal (SIGHUP), and its temporary folders go with it.
#
#   run.sh [--build FOLDER] [--no-build]
#     --build FOLDER  builds into FOLDER (default: build) and writes the sample
#                     in FOLDER/sample
#     --no-build      installs and builds nothing: takes the programs already
#                     in FOLDER/bin
set -euo pipefail
source "$(dirname "$0")/lib/children.sh" # before anything is started
source "$(dirname "$0")/lib/build-lock.sh"

build=""
install_and_build=1
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$(realpath -m -- "${2:?--build needs a folder}"); shift 2 ;;
    --no-build) install_and_build=0; shift ;;
    *) echo "usage: run.sh [--build FOLDER] [--no-build]" >&2; exit 2 ;;
  esac
done
cd "$(dirname "$0")/.."
root=$(pwd)
build=${build:-$root/build}

# The stand-in's socket and log, ours alone (mode 700); a signal that stops
# the run is the last thing it tells.
private=$(mktemp -d -t kv-run.XXXXXXXX)
end_of_run() {
  rm -rf "$private"
  (($1 <= 128)) || echo "run.sh stopped: everything it started has ended." || true
}
at_end=end_of_run

if ((install_and_build)); then
  # Waited for in the background, so that a stop signal ends run.sh at once;
  # in run.sh's own group, so that sudo can still ask for a password.
  start_child bash scripts/install-deps.sh
  wait "$!"
  lock_build "$build"
  start_child --group cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null 9>&-
  wait "$!"
  start_child --group cmake --build "$build" -j "$(nproc)" \
    --target myob2korvane korvane_standin make_sample_company 9>&-
  wait "$!"
  unlock_build
fi

# One run at a time converts the sample: a second would clear the first's
# document under it. What the run starts does not keep the lock (8>&-): one
# left over would refuse every later run.
sample_folder=$build/sample
document="$sample_folder/Sample Company.korvane"
mkdir -p "$sample_folder"
exec 8>"$sample_folder/.run.lock"
if ! flock -n 8; then
  echo "Another run.sh is converting the sample in $sample_folder; run this one once it has ended." >&2
  exit 1
fi
# The document of an earlier run is this script's own output: the converter
# makes a new one and refuses to replace one that is there.
rm -f -- "$document"
start_child --group "$build/bin/make_sample_company" "$sample_folder/Sample Company.myo" >/dev/null 8>&-
wait "$!"
echo "Sample company file: $sample_folder/Sample Company.myo"

# A stand-in of this run's own, so no other run imports into its document;
# the converter finds it through KORVANE_SOCKET.
export KORVANE_SOCKET=$private/KRVN.sock
start_child --group "$build/bin/korvane_standin" --socket "$KORVANE_SOCKET" 2>"$private/standin.log" 8>&-
if ! wait_until "$!" test -S "$KORVANE_SOCKET"; then
  echo "The Korvane stand-in did not start:" >&2
  cat "$private/standin.log" >&2
  exit 1
fi
echo "Korvane stand-in started for this run; it stops when the converter ends."

# Without a runtime folder of the session, Qt would make one in /tmp and leave it.
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$private}
cd "$sample_folder"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  start_child --group "$build/bin/myob2korvane" 8>&-
else
  # Its temporary folder inside ours: should the screen script be killed
  # before it removes that folder (a machine too busy to stop its programs in
  # the time it is given), the folder still goes with ours.
  start_child --group env TMPDIR="$private" bash "$root/scripts/vnc-window.sh" \
    "$build/bin/myob2korvane" 8>&-
fi
status=0
wait "$!" || status=$?

# The converter's status: 0 once a conversion finished cleanly, 1 when none
# did (none finished, or imports of the one that did failed).
if ((status == 0)); then
  if [ -e "$document" ]; then
    echo "The conversion finished: the Korvane document is \"$document\";"
    echo "it is an SQLite file: sqlite3 \"$document\" '.tables'"
    echo "README.md, \"What to look at afterwards\", shows what to ask it."
  else
    echo "The conversion finished: the Korvane document lies beside the MYOB file converted."
  fi
elif [ -e "$document" ]; then
  echo "The conversion did not finish cleanly (it stopped, or some of its imports failed:"
  echo "its window's Error Log says which); the document it began is \"$document\"."
elif ((status == 1)); then
  echo "No conversion finished cleanly (no file chosen, the window closed before"
  echo "converting, or the run stopped or some of its imports failed: its window's Error"
  echo "Log says why)."
else
  echo "The converter ended with status $status: no conversion finished."
fi
exit "$status"
