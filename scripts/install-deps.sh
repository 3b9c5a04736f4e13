#!/usr/bin/env bash
# Installs what building, testing and running need on a fresh Debian 12 machine
# (xvfb, xauth and x11vnc: run.sh shows the window of a machine without a
# display over VNC; locales: the tests build comma-decimal locales to convert in).
set -euo pipefail
packages=(cmake make g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
          libsqlite3-dev sqlite3 qt6-base-dev libqt6test6 xvfb xauth x11vnc locales)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y "${missing[@]}"
fi
