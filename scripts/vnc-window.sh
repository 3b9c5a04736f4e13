#!/usr/bin/env bash
# vnc-window.sh program [args...]: run inside xvfb-run, serves its virtual
# screen over VNC to this machine only (127.0.0.1, a free port from 5900 on, a
# password made for this run), prints where to point a viewer, then runs the
# program. The VNC server stops when the program ends.
set -euo pipefail
[ -n "${DISPLAY:-}" ] || { echo "vnc-window.sh: run it under xvfb-run" >&2; exit 2; }

private=$(mktemp -d) # mode 700: the password and the server's log are ours alone
vnc=""
stop_vnc() {
  [ -z "$vnc" ] || kill "$vnc" 2>/dev/null || true
  rm -rf "$private"
}
trap stop_vnc EXIT

# VNC passwords are 8 characters at most; the server deletes the file once read,
# so the password is never on a command line nor left on disk.
password=$(head -c 6 /dev/urandom | base64)
(umask 077 && printf '%s\n' "$password" >"$private/password")

# -localhost with -listen 127.0.0.1 and no IPv6: nothing beyond this machine
# can connect; a remote user comes in through an SSH tunnel.
x11vnc -display "$DISPLAY" -localhost -listen 127.0.0.1 -no6 -noipv6 -autoport 5900 \
  -passwdfile "rm:$private/password" -forever -shared -o "$private/x11vnc.log" \
  >"$private/x11vnc.out" 2>/dev/null &
vnc=$!

# It prints PORT=<number> once it listens; give it 10 seconds.
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/^PORT=//p' "$private/x11vnc.out")
  if [ -n "$port" ] || ! kill -0 "$vnc" 2>/dev/null; then
    break
  fi
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "The VNC server for the virtual screen did not start:" >&2
  cat "$private/x11vnc.log" >&2
  exit 1
fi

cat <<EOF
No display here: the converter's window opens on a virtual screen, served over
VNC to this machine only, at 127.0.0.1 port $port (password: $password).
  On this machine:  vncviewer 127.0.0.1::$port
  From another one: ssh -L $port:127.0.0.1:$port <user>@<this machine>
                    then vncviewer 127.0.0.1::$port there.
Closing the window (or Ctrl+C here) ends the converter and the VNC server.
EOF
"$@"
