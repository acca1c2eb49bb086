#!/usr/bin/env bash
# Runs Project1.exe, as the zip ships it, under Wine on a virtual X display
# (Xvfb), in a throw-away Wine prefix of its own:
#
#   program-under-wine.sh PROGRAM_FOLDER WIN_TEST_FOLDER WORK_FOLDER
#
# PROGRAM_FOLDER is the unpacked zip (scripts/package-windows.sh),
# WIN_TEST_FOLDER the port-only build's tests/win (the stand-in driver
# ZEVIZAVE.SYS, the stand-in port library in portlibrary/, lpt_peek.exe and
# lpt_win_tests.exe), WORK_FOLDER a folder the
# script may empty: the prefix goes there. Wine's quirks met here are in
# the design notes ("Wine notes").
#
# The windows are found by their titles, driven with xdotool, and read back
# through the clipboard (Qt's fields and message boxes copy their text with
# Ctrl+C; Wine hands the Windows clipboard to X, where xclip reads it).
set -euo pipefail

program_folder=$(realpath "$1")
win_tests=$(realpath "$2")
work=$(realpath -m "$3")  # Wine takes only an absolute prefix
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/own-display.sh"

loader=/usr/lib/wine/wine64
wineserver=$(command -v /usr/lib/wine/wineserver64 || command -v wineserver)
for tool in Xvfb xdotool xclip; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: scripts/install-deps.sh installs it." >&2; exit 1; }
done

rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX=$work/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY

main_title=$(sed -n '/name="windowTitle"/{n;s/.*<string>\(.*\)<\/string>.*/\1/p;q}' "$here/../../panel/unit1.ui")
simulator_title="Имитатор"
[ -n "$main_title" ] || { echo "no window title in panel/unit1.ui" >&2; exit 1; }

xvfb_pid="" program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  "$wineserver" -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

failures=0 passes=0
pass() { echo "  ok: $*"; passes=$((passes + 1)); }
fail() { echo "  FAILED: $*"; failures=$((failures + 1)); }

# A display of our own: the first free number from 90 on.
start_own_display

WINEARCH=win64 timeout 120 "$loader" wineboot -i >/dev/null 2>&1 || { echo "the Wine prefix did not boot in $WINEPREFIX" >&2; exit 1; }
"$wineserver" -w

# Waits up to SECONDS for a window whose whole title is TITLE; prints its id.
# Only a window already on the screen counts: one that exists but is not yet
# mapped cannot take the focus (X answers BadMatch).
wait_window() {
  local title=$1 seconds=$2 id
  for _ in $(seq $((seconds * 4))); do
    id=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.25
  done
  return 1
}
# Gives the window the keyboard focus, trying again for a few seconds while
# Wine is still mapping it; fails when it never takes it.
focus_window() {
  local id=$1
  for _ in $(seq 20); do
    timeout 10 xdotool windowfocus --sync "$id" 2>/dev/null && return 0
    sleep 0.25
  done
  echo "the window $id did not take the focus" >&2
  return 1
}
# The text of the focused field or box, as Ctrl+C copies it.
copied_text() {
  echo -n | xclip -selection clipboard
  xdotool key ctrl+a ctrl+c 2>/dev/null
  sleep 0.5
  timeout 5 xclip -o -selection clipboard 2>/dev/null || true
}
# Waits up to SECONDS for the program to end; its exit status in $program_status.
wait_program() {
  local seconds=$1
  for _ in $(seq $((seconds * 4))); do
    if ! kill -0 "$program_pid" 2>/dev/null; then
      program_status=0
      wait "$program_pid" || program_status=$?
      program_pid=""
      return 0
    fi
    sleep 0.25
  done
  return 1
}
start_program() {
  local folder=$1
  shift
  "$loader" "$folder/Project1.exe" "$@" >"$work/output.txt" 2>&1 &
  program_pid=$!
}
# Closes the main window WINDOW with Alt+F4; the program must then end
# with status 0.
close_main_window() {
  focus_window "$1" && xdotool key alt+F4
  if wait_program 30; then
    [ "$program_status" -eq 0 ] && pass "closing the main window ends the program (status 0)" ||
      fail "the program ended with status $program_status after its window was closed"
  else
    fail "the program did not end within 30 s of its window's closing"
  fi
}
# The port list has the focus when the main window WINDOW opens: it must
# read $378.
check_port_list() {
  local ports
  focus_window "$1" || fail "the main window does not take the focus"
  ports=$(copied_text)
  [ "$ports" = '$378' ] && pass "the window lists \$378 $2" || fail "the port list reads '$ports'"
}
# Types CODE into the code field (Уст. кода), two steps on from the port
# list, and gives the window's timer time to write it; what the field held
# before is in $typed_over.
type_code() {
  xdotool key Tab Tab
  typed_over=$(copied_text)
  xdotool type "$1"
  sleep 1.5
}
# Lets the session end by itself, as Wine's service manager completes a
# service's deletion only then; kills it when it does not end in time.
# A session has ended when, a moment after the wait for its server, no
# server answers: a Wine process caught starting as the last server went
# may have started one of its own (-k0 only asks whether one is there).
end_session() {
  [ -n "$program_pid" ] && { kill "$program_pid" 2>/dev/null || true; program_pid=""; }
  for _ in 1 2 3 4 5; do
    timeout 60 "$wineserver" -w 2>/dev/null || { "$wineserver" -k 2>/dev/null || true; }
    sleep 0.5
    "$wineserver" -k0 2>/dev/null || return 0
  done
}

echo "--- --version and --help"
out=$(timeout 60 "$loader" "$program_folder/Project1.exe" --version 2>&1) && status=0 || status=$?
version=$(sed -n 's/^project(Project1 VERSION \([0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")
[ "$status" -eq 0 ] && [ "$(echo "$out" | tr -d '\r')" = "Project1 $version" ] &&
  pass "--version: $out" || fail "--version answered '$out' with status $status"
out=$(timeout 60 "$loader" "$program_folder/Project1.exe" --help 2>&1) && status=0 || status=$?
[ "$status" -eq 0 ] && echo "$out" | grep -q '^Usage: Project1.exe \[options\]' && echo "$out" | grep -q -- '--simulate' &&
  pass "--help lists the options" || fail "--help answered with status $status: $out"

echo "--- a run without a window: --run --fast --report"
report=$WINEPREFIX/drive_c/run.csv
out=$(timeout 120 "$loader" "$program_folder/Project1.exe" --simulate --tick 10 --run 30 --fast --report 'C:\run.csv' 2>&1) &&
  status=0 || status=$?
rows=$( [ -f "$report" ] && wc -l <"$report" || echo 0)
if [ "$status" -eq 0 ] && [ "$rows" -gt 3000 ] && head -n 1 "$report" | grep -q '^time_ms,wall_time,target_V' &&
  [ "$(wc -l <"${report%.csv}.quality.csv" 2>/dev/null || echo 0)" -eq 2 ]; then
  pass "a 30 s fast run wrote $rows sample lines and its figures"
else
  fail "the run answered with status $status, $rows sample lines: $out"
fi
end_session

echo "--- --simulate: both windows, closed with the main one"
start_program "$program_folder" --simulate
if main=$(wait_window "$main_title" 60) && wait_window "$simulator_title" 30 >/dev/null; then
  pass "the main window and the simulator window are shown"
  close_main_window "$main"
else
  fail "the windows did not appear: $(xwininfo -root -tree | grep -i project1 | tr '\n' ' ')"
fi
end_session

echo "--- no driver: the start-up error box"
empty=$WINEPREFIX/drive_c/nodriver
cp -r "$program_folder" "$empty"
start_program "$empty"
if box=$(wait_window ERROR 60); then
  focus_window "$box" || fail "the error box does not take the focus"
  text=$(copied_text)
  echo "$text" | grep -q 'код = 2$' && pass "the box shows code 2" || fail "the box reads: $text"
  focus_window "$box" && xdotool key Return
  if wait_program 30; then
    [ "$program_status" -eq 1 ] && pass "the program ends with status 1" || fail "the program ended with status $program_status"
  else
    fail "the program did not end within 30 s of the box's closing"
  fi
else
  fail "no error box appeared"
fi
end_session

echo "--- the stand-in driver beside the program: the real path"
real=$WINEPREFIX/drive_c/real
cp -r "$program_folder" "$real"
cp "$win_tests/ZEVIZAVE.SYS" "$real/"
peek() { timeout 30 "$loader" "$win_tests/lpt_peek.exe" "$@" 2>&1 | tr -d '\r'; }
# The program holds the driver's device open while it runs, which keeps the
# driver and its session up (see the notes).
start_program "$real"
if main=$(wait_window "$main_title" 60); then
  sleep 1
  timeout 30 "$loader" reg query 'HKLM\System\CurrentControlSet\Services\zevizave' >/dev/null 2>&1 &&
    pass "the service is installed" || fail "no service entry while the program runs"
  [ "$(peek 21)" = 40 ] && pass "the driver is started: its device answers" || fail "the driver's device does not answer"
  check_port_list "$main" "served by the driver"
  type_code 77
  latch=$(peek 20)
  [ "$latch" = 4d ] && pass "code 77 typed in the window reaches the data latch" ||
    fail "the data latch reads '$latch' after 77 was typed over '$typed_over'"
  close_main_window "$main"
else
  fail "the main window did not appear: $(cat "$work/output.txt")"
fi
end_session
# The service manager completes the deletion when the next session starts.
service_gone() {
  WINEDEBUG=-all timeout 120 "$loader" "$win_tests/lpt_win_tests.exe" --gtest_filter=ServiceAfterExit.ServiceIsGone \
    >"$work/gone.txt" 2>&1 && grep -q '^\[  PASSED  \] 1 test' "$work/gone.txt"
}
if service_gone; then
  pass "the service is gone after the program's exit"
else
  # Once in a while the check's session is not a fresh one (see the notes
  # in wine-session.sh): it runs once more in a new session, and says so.
  echo "  (the check said: $(grep -m 3 -E 'Failure|error|Value of|Actual|Expected' "$work/gone.txt" | tr '\n' ' '))"
  echo "  the service check runs again in a new session"
  end_session
  if service_gone; then
    pass "the service is gone after the program's exit (in a second session)"
  else
    fail "the service is left after the program's exit: $(grep -m 5 -E 'Failure|error|Value of|Actual|Expected' "$work/gone.txt")"
  fi
fi
end_session

echo "--- the stand-in port library beside the program, a card at 0xD010"
library=$WINEPREFIX/drive_c/library
cp -r "$program_folder" "$library"
cp "$win_tests"/portlibrary/inpout*.dll "$library/"
library_log=$library/portlibrary.log
start_program "$library" --io inpout --port 378=0xD010
if main=$(wait_window "$main_title" 60); then
  sleep 1
  check_port_list "$main" "served by the card"
  type_code 77
  grep -q '^out 0xD010 0x4D$' "$library_log" && pass "code 77 typed in the window reaches the card's data latch at 0xD010" ||
    fail "no write of 0x4D at 0xD010 after 77 was typed over '$typed_over': $(tail -n 5 "$library_log" | tr '\n' ' ')"
  grep -q '^in 0xD011 -> ' "$library_log" && pass "the line monitor reads the card's status register at 0xD011" ||
    fail "no read of 0xD011 in the library's log"
  grep -q ' 0x0378' "$library_log" && fail "the legacy port at 0x378 was reached" || pass "nothing reaches 0x378"
  close_main_window "$main"
else
  fail "the main window did not appear: $(cat "$work/output.txt")"
fi
end_session

[ "$failures" -eq 0 ] || { echo "$failures Windows program check(s) failed, $passes passed"; exit 1; }
echo "program: $passes checks passed"
