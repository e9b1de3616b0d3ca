#!/usr/bin/env bash
# End-to-end cases of the saver's start-up on a real display: one mode per case.
# Usage: host_cases.sh CASE PROGRAM. Needs DISPLAY (see run-xvfb), XCHECK, HOST_XCLOSE and
# HOST_FAKE_SYSTEM (the folder of the stand-in password libraries) and VLS_DATA (the data the
# build made: app/, dat/, mid/).
#   saver     /s: a full-screen, borderless, topmost window; closed, it ends with status 0
#   preview   /p <id>: a 152 x 112 child of the given window
#   settings  /c: a centred dialog the size of the settings panel
#   dialog    /c used as a person would: the read-me and the maker's page go to the opener
#             (a stand-in on the PATH), a click on "Size to screen", then Tab, Space and Enter
#             end the run with the two changes in the preferences file and the rest kept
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
dialog)
  # The stand-in opener logs each target; the read-me's .pdf is there.
  mkdir -p "$tmp/bin"
  printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s"\n' "$tmp/opened" >"$tmp/bin/xdg-open"
  chmod +x "$tmp/bin/xdg-open"
  export PATH="$tmp/bin:$PATH"
  : >"$tmp/app/Vellicort Screen Saver ReadMe.pdf"
  printf '[General]\r\nHomePath=%s\r\nPlayMusic=2\r\nSizeToScreen=0\r\nShowMouse=1\r\nIntervalMode=3\r\nCustomIntervalSecs=77\r\n' \
    "$tmp/app" >"$prefs"
  # The pointer starts off the box, so no hint comes up before the first click.
  xdotool mousemove 0 0 || fail "xdotool could not move the pointer"
  start /c
  find_window
  click() { # x y of the box
    xdotool mousemove --window "$win" "$1" "$2" click 1 || fail "xdotool could not click"
  }
  click 290 260 # Show read-me
  click 180 224 # Visit Hearthplay
  for _ in $(seq 50); do [ "$(wc -l <"$tmp/opened" 2>/dev/null)" = 2 ] && break; sleep 0.1; done
  [ "$(cat "$tmp/opened" 2>/dev/null)" = "$tmp/app/Vellicort Screen Saver ReadMe.pdf
https://www.hearthplay.example/index.html" ] || fail "opened: $(cat "$tmp/opened" 2>/dev/null)"
  click 40 281 # Size to screen
  xdotool windowfocus --sync "$win" key Tab space Return || fail "xdotool could not send keys"
  expect_exit_0
  expect_prefs_written
  grep -q $'^SizeToScreen=1\r$' "$prefs" || fail "Size to screen not stored: $(cat "$prefs")"
  grep -q $'^ShowMouse=0\r$' "$prefs" || fail "Hide the little mouse not stored: $(cat "$prefs")"
  grep -q $'^CustomIntervalSecs=77\r$' "$prefs" || fail "the Custom interval changed: $(cat "$prefs")"
  grep -q $'^IntervalMode=3\r$' "$prefs" || fail "the interval preset changed: $(cat "$prefs")"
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
