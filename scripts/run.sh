#!/usr/bin/env bash
# Runs the converter on the sample company file: installs what is missing,
# builds, writes the sample file, starts the Korvane stand-in on its socket
# unless one is already running, and starts the converter in the sample's
# folder so that its open dialog shows the sample file.
# Without a display (no DISPLAY or WAYLAND_DISPLAY) it runs on a virtual
# screen (Xvfb) served over VNC to this machine only, and prints where.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/install-deps.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target myob2korvane korvane_standin make_sample_company
sample=$(build/bin/make_sample_company)
sample_folder=$(dirname "$sample")
echo "Sample company file: $sample"

# The stand-in refuses to start when another Korvane already serves the socket.
standin_log="$root/build/korvane_standin.log"
build/bin/korvane_standin 2>"$standin_log" &
standin=$!
sleep 1
if kill -0 "$standin" 2>/dev/null; then
  echo "Korvane stand-in started (process $standin); it stops when the converter ends."
  trap 'kill "$standin" 2>/dev/null || true' EXIT
elif grep -q "another listener" "$standin_log"; then
  echo "Korvane stand-in already running."
else
  cat "$standin_log" >&2
  exit 1
fi

cd "$sample_folder"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$root/build/bin/myob2korvane"
else
  # xvfb-run's screen takes no TCP connections; it stops when the converter ends.
  xvfb-run -a bash "$root/scripts/vnc-window.sh" "$root/build/bin/myob2korvane"
fi

echo "The converted Korvane document lies beside the sample file, in $sample_folder;"
echo "it is an SQLite file: sqlite3 \"$sample_folder/Sample Company.korvane\" '.tables'"
echo "README.md, \"What to look at afterwards\", shows what to ask it."
