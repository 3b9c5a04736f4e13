#!/usr/bin/env bash
# run_script_test.sh CASE SOURCE_FOLDER BUILD_FOLDER: one case of scripts/run.sh
# without a display, on the programs already built in BUILD_FOLDER (only the
# build-lock case lets it build, with a stand-in for cmake). Each run has a
# build folder, a TMPDIR and an output file of its own, all in a folder whose
# path holds a space; run.sh picks its own display and socket. Every wait is
# bounded. Exits 77 (skipped) where the virtual screen's tools are missing.
set -euo pipefail
case_name=$1
source_folder=$(realpath "$2")
built=$(realpath "$3")
for tool in Xvfb x11vnc xauth mcookie flock setsid; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/run script test.XXXXXX")
mark=$(basename "$work" | tr -c 'A-Za-z0-9\n' _)
failures=0
fail() {
  echo "FAILED ($case_name): $*" >&2
  failures=$((failures + 1))
}

# The processes a run started, found by a mark in their environment, which
# every process it starts inherits whatever its group or session.
marked_processes() { # run name, or nothing for every run of this case
  grep -lzx "RUN_SCRIPT_TEST=$mark-${1:-.*}" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 || true
}
describe() {
  local process
  for process in "$@"; do
    printf '  %s %s\n' "$process" "$(tr '\0' ' ' <"/proc/$process/cmdline" 2>/dev/null)"
  done
}
environment_of() { # process, variable
  tr '\0' '\n' <"/proc/$1/environ" 2>/dev/null | sed -n "s/^$2=//p"
}
# Kills what the run started (every run of this case, given no name), by
# process id.
kill_run() { # run name, or nothing
  local left
  left=$(marked_processes "${1:-}")
  [ -z "$left" ] || kill -KILL $left 2>/dev/null || true
}
# Whatever a failed case leaves is ended here.
finish() {
  kill_run
  rm -rf "$work"
}
trap finish EXIT

# A build folder of the run's own whose bin/ holds the built programs, so
# the sample and its lock are the run's own too.
new_build_folder() { # run name
  mkdir -p "$work/build $1"
  ln -s "$built/bin" "$work/build $1/bin"
}

# A parent for run.sh that ignores the stop signals its group gets and
# writes how run.sh ended to the file given: "exit N", or "signal N" when a
# signal killed it instead of its trap ending it.
cat >"$work/ending.pl" <<'END'
$SIG{$_} = "IGNORE" for qw(INT TERM HUP);
my $child = fork // die "fork: $!";
if ($child == 0) {
  $SIG{$_} = "DEFAULT" for qw(INT TERM HUP);
  exec @ARGV[1 .. $#ARGV] or exit 127;
}
waitpid($child, 0);
my $signal = $? & 127;
open my $out, ">", $ARGV[0] or die;
print $out ($signal ? "signal $signal" : "exit " . ($? >> 8)), "\n";
exit($signal ? 128 + $signal : $? >> 8);
END

# run.sh in a process group of its own (job control), as a shell starts a
# command typed at it, so Ctrl+C reaches it as it would from a terminal. It
# has no display unless run_display names one. With report_ending set it runs
# under the parent above, which leads the group; signal the group then.
declare -A run_pid
start_run() { # run name, build folder, run.sh options...
  local name=$1 build=$2 parent=()
  shift 2
  mkdir -p "$work/tmp $name"
  [ -z "${report_ending:-}" ] || parent=(perl "$work/ending.pl" "$work/ending $name")
  set -m
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR -u KORVANE_SOCKET \
    ${run_display:+DISPLAY="$run_display"} TMPDIR="$work/tmp $name" RUN_SCRIPT_TEST="$mark-$name" \
    "${parent[@]}" bash "$source_folder/scripts/run.sh" --build "$build" "$@" >"$work/output $name" 2>&1 &
  run_pid[$name]=$!
  set +m
}

# Waits up to 30 s (or the seconds in wait_seconds) for the command to succeed.
wait_for() {
  local deadline=$((SECONDS + ${wait_seconds:-30}))
  while ((SECONDS < deadline)); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}
has_line() { grep -qs "$2" "$work/output $1"; }
converter_of() { # run name
  local process
  for process in $(marked_processes "$1"); do
    if [ "$(cat "/proc/$process/comm" 2>/dev/null)" = myob2korvane ]; then
      echo "$process"
      return 0
    fi
  done
  return 1
}
# The socket the run's converter uses, when a stand-in of that run serves it.
socket_of_converter() { # run name
  local socket process
  socket=$(environment_of "$(converter_of "$1")" KORVANE_SOCKET)
  for process in $(marked_processes "$1"); do
    if [ "$(cat "/proc/$process/comm" 2>/dev/null)" = korvane_standin ] &&
      tr '\0' '\n' <"/proc/$process/cmdline" | grep -qxF -- "$socket"; then
      echo "$socket"
      return
    fi
  done
  return 1
}
ended() { ! kill -0 "${run_pid[$1]}" 2>/dev/null; }

# The processes of the run, run.sh itself (and its subshells) aside, that
# hold the sample's lock open.
lock_holders() { # run name
  local process
  for process in $(marked_processes "$1"); do
    tr '\0' ' ' <"/proc/$process/cmdline" 2>/dev/null | grep -q "scripts/run.sh" && continue
    if find "/proc/$process/fd" -lname '*/sample/.run.lock' 2>/dev/null | grep -q .; then
      echo "$process"
    fi
  done
}

# Starts a run and waits until its converter shows its window over VNC; no
# process it started keeps the sample's lock.
start_run_to_window() { # run name
  new_build_folder "$1"
  start_run "$1" "$work/build $1" --no-build
  wait_for has_line "$1" "127.0.0.1 port" || fail "no VNC line from run $1"
  wait_for converter_of "$1" >/dev/null || fail "the converter of run $1 did not start"
  local holders
  holders=$(lock_holders "$1")
  [ -z "$holders" ] || fail "processes of run $1 keep the sample's lock:$(echo; describe $holders)"
}

# Waits for the run to end; answers its exit status. A run that hangs fails
# the case and is killed, so the case goes on to its end instead of waiting on
# it: a run stopped ends in seconds, a busy machine allowed for.
end_of() { # run name
  if ! wait_seconds=180 wait_for ended "$1"; then
    fail "run $1 still runs after 180 s"
    kill_run "$1"
    return 124
  fi
  local status=0
  wait "${run_pid[$1]}" 2>/dev/null || status=$?
  return "$status"
}

# Checks that nothing of the run is left once it has ended.
check_nothing_left() { # run name, what happened
  local left
  left=$(marked_processes "$1")
  [ -z "$left" ] || fail "processes left after $2:$(echo; describe $left)"
  left=$(ls -A "$work/tmp $1")
  [ -z "$left" ] || fail "temporary folders left after $2: $left"
}

# Stops the run as asked and checks that nothing of it is left.
stop_and_check() { # run name, signal, to (group|group, then its terminal closes|script)
  local name=$1 signal=$2 to=$3 lock="" screen_pid=""
  local converter
  if converter=$(converter_of "$name"); then
    lock=/tmp/.X$(environment_of "$converter" DISPLAY | sed 's/^://; s/\..*//')-lock
    screen_pid=$(tr -d ' ' 2>/dev/null <"$lock" || true)
  fi
  if [ "$to" = group ]; then
    kill "-$signal" -- "-${run_pid[$name]}"
  elif [ "$to" = "group, then its terminal closes" ]; then # while it cleans up
    kill "-$signal" -- "-${run_pid[$name]}"
    sleep 0.3
    kill -HUP -- "-${run_pid[$name]}" 2>/dev/null || true
  else
    kill "-$signal" "${run_pid[$name]}"
  fi
  local status=0 number
  end_of "$name" || status=$?
  number=$(kill -l "$signal")
  [ "$status" -eq $((128 + number)) ] || fail "run.sh ended with status $status after SIG$signal"
  tail -n 1 "$work/output $name" | grep -q "run.sh stopped" || fail "its last line does not say it stopped"
  check_nothing_left "$name" "SIG$signal"
  if [ -n "$screen_pid" ] && [ "$(tr -d ' ' 2>/dev/null <"$lock")" = "$screen_pid" ]; then
    fail "the virtual screen's lock $lock is left"
  fi
  if grep -q "conversion finished" "$work/output $name"; then
    fail "a stopped run says the conversion finished"
  fi
}

# A build folder whose bin/ holds the built programs but the one given, which
# the caller writes: a script of its own.
build_folder_but() { # run name, program
  mkdir -p "$work/build $1/bin"
  ln -s "$built/bin/myob2korvane" "$built/bin/korvane_standin" "$built/bin/make_sample_company" \
    "$work/build $1/bin/"
  rm "$work/build $1/bin/$2"
  echo "$work/build $1/bin/$2"
}
write_program() { # path; the script on stdin
  cat >"$1"
  chmod +x "$1"
}

# A converter in place of the real one: it checks that the run's own
# stand-in serves it, may make a document, and ends as FAKE_CONVERTER says:
# "status made" or "status none"; "stubborn" ignores SIGTERM and never ends.
fake_converter_build() {
  write_program "$(build_folder_but fake myob2korvane)" <<'END'
#!/bin/bash
[ -S "$KORVANE_SOCKET" ] || exit 99
if [ "$FAKE_CONVERTER" = stubborn ]; then
  trap '' TERM # and so do the programs it starts
  while :; do sleep 0.1; done
fi
read -r status document <<<"$FAKE_CONVERTER"
[ "$document" != made ] || echo "made by this run" >"Sample Company.korvane"
exit "$status"
END
}

# In place of cmake, a program that notes when it begins and ends and runs
# the given commands between: configuring succeeds, building fails. Nothing
# is installed.
fake_tools() { # commands
  mkdir "$work/tools"
  cat >"$work/tools/cmake" <<END
#!/usr/bin/env bash
echo begin >>"$work/cmake calls"
$1
echo end >>"$work/cmake calls"
[ "\$1" != --build ]
END
  printf '#!/bin/sh\necho "the test installs nothing" >&2\nexit 1\n' >"$work/tools/apt-get"
  chmod +x "$work/tools/cmake" "$work/tools/apt-get"
}

case $case_name in
  ctrl-c-in-first-second)
    # The stand-in starts a second late, so Ctrl+C comes while it starts.
    write_program "$(build_folder_but one korvane_standin)" <<END
#!/bin/sh
sleep 1
exec "$built/bin/korvane_standin" "\$@"
END
    start_run one "$work/build one" --no-build
    wait_for has_line one "^Sample company file:" || fail "no sample line"
    sleep 0.2
    stop_and_check one INT group
    ;;
  ctrl-c-after-vnc-line)
    # run.sh's trap ends it with the status, not the signal left to kill it.
    command -v perl >/dev/null || { echo "skipped: no perl"; exit 77; }
    report_ending=1 start_run_to_window one
    stop_and_check one INT "group, then its terminal closes"
    [ "$(cat "$work/ending one")" = "exit 130" ] ||
      fail "run.sh ended by \"$(cat "$work/ending one")\", not by its trap's exit 130"
    ;;
  sigterm-after-vnc-line)
    start_run_to_window one
    stop_and_check one TERM script # kill PID
    ;;
  sighup-after-vnc-line)
    start_run_to_window one
    stop_and_check one HUP group # the terminal closed
    ;;
  two-runs-at-once)
    # Each run has a stand-in of its own; stopping one leaves the other whole.
    start_run_to_window one
    start_run_to_window two
    socket_one=$(socket_of_converter one) || fail "run one's own stand-in does not serve its converter"
    socket_two=$(socket_of_converter two) || fail "run two's own stand-in does not serve its converter"
    [ "$(realpath -m "$socket_one")" != "$(realpath -m "$socket_two")" ] ||
      fail "both converters use the stand-in at $socket_one"
    before=$(marked_processes two)
    stop_and_check one TERM script
    [ "$(marked_processes two)" = "$before" ] || fail "stopping run one stopped part of run two"
    [ -S "$socket_two" ] || fail "run two's stand-in no longer serves $socket_two"
    stop_and_check two TERM script
    ;;
  second-run-on-one-sample)
    # A second run on the sample a first run converts leaves its document alone.
    start_run_to_window one
    document="$work/build one/sample/Sample Company.korvane"
    echo "the first run's document" >"$document"
    before=$(marked_processes one)
    start_run again "$work/build one" --no-build
    status=0
    end_of again || status=$?
    [ "$status" -eq 1 ] || fail "the second run ended with status $status, not 1"
    has_line again "Another run.sh is converting the sample" || fail "the second run gave no reason"
    [ "$(cat "$document")" = "the first run's document" ] || fail "the second run cleared the document"
    check_nothing_left again "the refusal"
    [ "$(marked_processes one)" = "$before" ] || fail "the second run stopped part of the first"
    stop_and_check one TERM script
    ;;
  outcome-messages)
    # The last lines say what the converter did; an earlier run's document
    # is cleared first.
    fake_converter_build
    document="$work/build fake/sample/Sample Company.korvane"
    while IFS='|' read -r fake message; do
      mkdir -p "$(dirname "$document")"
      echo "an earlier run's document" >"$document"
      FAKE_CONVERTER=$fake run_display=:nowhere start_run outcome "$work/build fake" --no-build
      status=0
      end_of outcome || status=$?
      [ "$status" -eq "${fake%% *}" ] || fail "converter \"$fake\": run.sh ended with $status"
      tail -n 3 "$work/output outcome" | grep -q "$message" ||
        fail "converter \"$fake\": the last lines do not say \"$message\""
      if [ "${fake#* }" = none ] && [ -e "$document" ]; then
        fail "converter \"$fake\": the earlier run's document is still there"
      fi
      check_nothing_left outcome "converter \"$fake\""
    done <<'END'
0 made|The conversion finished
1 none|No conversion finished cleanly
1 made|The conversion did not finish cleanly
134 none|The converter ended with status 134: no conversion finished
END
    ;;
  stubborn-converter)
    # A converter that ignores SIGTERM is killed.
    fake_converter_build
    FAKE_CONVERTER=stubborn run_display=:nowhere start_run stubborn "$work/build fake" --no-build
    wait_for converter_of stubborn >/dev/null || fail "the converter did not start"
    stop_and_check stubborn TERM script
    ;;
  sigterm-while-building)
    # The whole build stops, the programs it started included.
    fake_tools "sleep 60 & echo building >>\"$work/cmake calls\"; wait"
    PATH="$work/tools:$PATH" start_run one "$work/build one"
    wait_for grep -qs building "$work/cmake calls" || fail "the build did not start"
    stop_and_check one TERM script
    ;;
  sigterm-while-waiting-for-the-build-lock)
    # Another build holds the folder's lock for good: SIGTERM ends the wait.
    fake_tools "true"
    mkdir -p "$work/build one"
    RUN_SCRIPT_TEST="$mark-holder" flock "$work/build one/.build.lock" sleep 600 &
    wait_for test -e "$work/build one/.build.lock"
    PATH="$work/tools:$PATH" start_run one "$work/build one"
    wait_for has_line one "Waiting for another build" || fail "run.sh did not wait for the lock"
    stop_and_check one TERM script
    [ ! -e "$work/cmake calls" ] || fail "run.sh built while another build held the lock"
    ;;
  build-lock)
    # Two runs building into one folder build one after the other; each
    # stops at its failed build.
    fake_tools "sleep 0.5"
    PATH="$work/tools:$PATH" start_run one "$work/build shared"
    PATH="$work/tools:$PATH" start_run two "$work/build shared"
    end_of one || true
    end_of two || true
    calls=$(tr '\n' ' ' <"$work/cmake calls")
    [ "$calls" = "begin end begin end begin end begin end " ] ||
      fail "the two runs built at once: $calls"
    check_nothing_left one "a failed build"
    check_nothing_left two "a failed build"
    ;;
  *)
    echo "no case $case_name" >&2
    exit 2
    ;;
esac
if ((failures)); then
  for output in "$work"/output*; do
    echo "--- $(basename "$output"):" >&2
    cat "$output" >&2
  done
  exit 1
fi
echo "passed: $case_name"
