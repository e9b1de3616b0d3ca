#!/usr/bin/env bash
# End-to-end cases of the saver's start-up on a real display: one mode per case.
# Usage: host_cases.sh CASE PROGRAM. Needs DISPLAY (see run-xvfb), XCHECK, HOST_XCLOSE and
# HOST_FAKE_SYSTEM (the folder of the stand-in password libraries) and VLS_DATA (the data the
# build made: app/, dat/, mid/).
#   saver     /s: a full-screen, borderless, topmost window; closed, it ends with status 0
#   preview   /p <id>: a 152 x 112 child of the given window
#   settings  /c: a centred dialog the size of the settings panel
#   password  /a 5678: ends at once, no window
#   second    any start while another instance runs ends at once and still writes its prefs
# Every case checks that the preferences file was written at the end of the run.
set -u
case_name=$1
program=$2
# shellcheck source=e2e-lib.sh
. "$(dirname "$0")/e2e-lib.sh"

# A private set of user folders and an installed-layout preferences file.
use_test_home
printf '[General]\r\nHomePath=%s\r\nPlayMusic=2\r\n' "$tmp/app" >"$prefs"

# The end of the run normalised the preferences: "PlayMusic" 2 reads as true, written as 1.
expect_prefs_written() {
  grep -q $'^PreferencesVersion=1\r$' "$prefs" || fail "preferences not written: $(cat "$prefs")"
  grep -q $'^PlayMusic=1\r$' "$prefs" || fail "PlayMusic not written back as 1"
  grep -q "^HomePath=$tmp/app" "$prefs" || fail "HomePath lost"
}

close_window() {
  "$HOST_XCLOSE" "$1" || fail "could not ask window $1 to close"
}

case $case_name in
saver)
  start_full_screen
  close_window "$win"
  expect_exit_0
  expect_prefs_written
  ;;
preview)
  start_in_preview
  close_window "$child"
  expect_exit_0
  expect_prefs_written
  ;;
settings)
  start /c
  find_window
  read -r x y w h _ < <("$XCHECK" geometry "$win")
  [ "$w $h" = "361 313" ] || fail "settings box is ${w}x${h}, expected 361x313"
  [ "$x $y" = "331 227" ] || fail "settings box at $x,$y, expected centred at 331,227"
  close_window "$win"
  expect_exit_0
  expect_prefs_written
  ;;
password)
  # The system folder holds the stand-in provider library, which logs the request.
  export VLSCRSAV_SYSTEM_DIR=$HOST_FAKE_SYSTEM VLS_FAKE_PASSWORD_LOG=$tmp/password.log
  start /a 5678
  expect_exit_0 50
  "$XCHECK" find-pid "$pid" 200 >/dev/null 2>&1 && fail "the password change showed a window"
  [ "$(cat "$tmp/password.log" 2>/dev/null)" = "change SCRSAVE 5678 0 0" ] ||
    fail "password change request: $(cat "$tmp/password.log" 2>/dev/null)"
  expect_prefs_written
  ;;
second)
  start /s
  first=$pid
  find_window
  printf '[General]\r\nHomePath=%s\r\nPlayMusic=2\r\n' "$tmp/app" >"$prefs"
  for mode in /s /c "/p 1234" "/a 5678" ""; do
    # shellcheck disable=SC2086
    start $mode
    expect_exit_0 50
    expect_prefs_written
    printf '[General]\r\nHomePath=%s\r\nPlayMusic=2\r\n' "$tmp/app" >"$prefs"
  done
  pid=$first
  close_window "$win"
  expect_exit_0
  expect_prefs_written
  # Once the first has ended, a new start runs normally.
  start /c
  find_window
  close_window "$win"
  expect_exit_0
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac
echo "PASS: $case_name"
