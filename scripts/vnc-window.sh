#!/usr/bin/env bash
# vnc-window.sh program [args...]: runs the program on a virtual screen of its
# own (Xvfb) served over VNC to this machine only (127.0.0.1, a free port from
# 5900 on, a password made for this run), after printing where to point a
# viewer. Ends with the program's status; the screen and the VNC server stop
# with it, and when this script is stopped (INT, TERM, HUP) all three stop.
# Its temporary folder (the screen's key, the password) goes with them.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: vnc-window.sh program [args...]" >&2; exit 2; }
source "$(dirname "$0")/lib/children.sh"

private=$(mktemp -d -t kv-screen.XXXXXXXX) # mode 700: the key, password and logs are ours alone
remove_private() { rm -rf "$private"; }
at_end=remove_private

# The screen takes only clients that show its key. Its file's path goes to
# Xvfb as one argument (xvfb-run splits such a path at its spaces).
export XAUTHORITY=$private/Xauthority
: >"$XAUTHORITY"
key=$(mcookie)

# The first free display from :99 on: Xvfb takes a display by making its lock
# file (/tmp/.X<n>-lock) and gives up when another server holds it; the
# display is ready once its socket is there.
screen_ready() { [ -S "/tmp/.X11-unix/X$1" ] && [ "$(tr -d ' ' <"/tmp/.X$1-lock")" = "$2" ]; }
screen=""
for display in $(seq 99 199); do
  [ ! -e "/tmp/.X$display-lock" ] || continue
  xauth -q add ":$display" . "$key"
  start_child Xvfb ":$display" -nolisten tcp -auth "$XAUTHORITY" -screen 0 1280x800x24 \
    2>"$private/Xvfb.log"
  if wait_until "$!" screen_ready "$display" "$!" 2>/dev/null; then
    screen=:$display
    break
  fi
  stop_children
done
if [ -z "$screen" ]; then
  echo "The virtual screen (Xvfb) did not start:" >&2
  cat "$private/Xvfb.log" >&2
  exit 1
fi
export DISPLAY=$screen

# VNC passwords are 8 characters at most; the server deletes the file once read,
# so the password is never on a command line nor left on disk.
password=$(head -c 6 /dev/urandom | base64)
(umask 077 && printf '%s\n' "$password" >"$private/password")

# -localhost with -listen 127.0.0.1 and no IPv6: nothing beyond this machine
# can connect; a remote user comes in through an SSH tunnel.
start_child x11vnc -display "$DISPLAY" -localhost -listen 127.0.0.1 -no6 -noipv6 -autoport 5900 \
  -passwdfile "rm:$private/password" -forever -shared -o "$private/x11vnc.log" \
  >"$private/x11vnc.out" 2>/dev/null
if ! wait_until "$!" grep -q '^PORT=' "$private/x11vnc.out"; then
  echo "The VNC server for the virtual screen did not start:" >&2
  cat "$private/x11vnc.log" >&2
  exit 1
fi
port=$(sed -n 's/^PORT=//p' "$private/x11vnc.out")

cat <<END
No display here: the converter's window opens on a virtual screen, served over
VNC to this machine only, at 127.0.0.1 port $port (password: $password).
  On this machine:  vncviewer 127.0.0.1::$port
  From another one: ssh -L $port:127.0.0.1:$port <user>@<this machine>
                    then vncviewer 127.0.0.1::$port there.
Closing the window (or Ctrl+C here) ends the converter and the VNC server.
END
start_child "$@"
status=0
wait "$!" || status=$?
exit "$status"
