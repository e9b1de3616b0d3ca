#!/usr/bin/env bash
# End-to-end cases of the saver's end when the desktop ends it, on a real display.
# Usage: signal_cases.sh CASE PROGRAM. Needs XCHECK, HOST_FAKE_SYSTEM (the folder of the
# stand-in password libraries) and VLS_DATA (the data the build made); every case but xgone
# runs under run-xvfb.
#   term, int, hup  that signal ends each mode the orderly way with status 0: /c after a click
#                   on "Size to screen" stores the choice; /s with a password in use that the
#                   stand-in refuses (a key asks it) ends without asking it again; /p ends
#   xgone           the display goes away under /s, /c and /p (XGONE_RUNS times each, 3 unless
#                   told; each run under a run-xvfb of its own, whose server it kills): the saver
#                   is gone within 5 s with status 1
#   nodisplay       a display that does not answer is named in the reason given
set -u
case_name=$1
program=$2
# shellcheck source=e2e-lib.sh
. "$(dirname "$0")/e2e-lib.sh"

# The program with SIGINT at its default action: a script's background job has it ignored,
# and the saver leaves an ignored signal ignored.
launch=(env --default-signal=INT)

use_trivia_home
write_prefs() {
  printf '[General]\r\nHomePath=%s\r\nPlayMusic=2\r\nSizeToScreen=0\r\n' "$tmp/app" >"$prefs"
}

expect_prefs_written() { # the end of the run wrote the preferences
  grep -q $'^PreferencesVersion=1\r$' "$prefs" || fail "preferences not written: $(cat "$prefs")"
  grep -q "^HomePath=$tmp/app" "$prefs" || fail "HomePath lost"
}

settings_end() { # signal
  write_prefs
  # The pointer starts off the box, so no hint comes up before the click.
  xdotool mousemove 0 0 || fail "xdotool could not move the pointer"
  start /c
  find_window
  # The check box of "Size to screen" changes when the click has been handled.
  local box before
  box=(18 273 14 17)
  before=$("$XCHECK" hash "$win" "${box[@]}") || fail "could not read the window"
  xdotool mousemove --window "$win" 25 281 click 1 || fail "xdotool could not click"
  for _ in $(seq 100); do
    [ "$("$XCHECK" hash "$win" "${box[@]}")" != "$before" ] && break
    sleep 0.1
  done
  [ "$("$XCHECK" hash "$win" "${box[@]}")" != "$before" ] || fail "the click was not handled"
  kill -s "$1" "$pid"
  expect_exit_0 50
  expect_prefs_written
  grep -q $'^SizeToScreen=1\r$' "$prefs" || fail "Size to screen not stored: $(cat "$prefs")"
}

saver_end() { # signal
  write_prefs
  # A password in use, which the stand-in library refuses.
  export VLSCRSAV_SYSTEM_DIR=$HOST_FAKE_SYSTEM VLS_FAKE_PASSWORD_LOG=$tmp/password.log
  export VLS_FAKE_PASSWORD_ANSWER=0
  rm -f "$tmp/password.log"
  mkdir -p "$XDG_CONFIG_HOME/vlscrsav"
  printf '[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"ScreenSaveUsePassword"=dword:00000001\n' \
    >"$XDG_CONFIG_HOME/vlscrsav/user.reg"
  start_full_screen
  # Keys ask for the password once the grace ticks have passed; refused, the saver runs on.
  for _ in $(seq 100); do
    [ -s "$tmp/password.log" ] && break
    xdotool key space || fail "xdotool could not send a key"
    sleep 0.1
  done
  grep -q '^verify 0$' "$tmp/password.log" || fail "no key asked for the password"
  kill -0 "$pid" 2>/dev/null || fail "the saver ended on a refused password"
  # Asked again, the password would be refused again and the saver would run on.
  kill -s "$1" "$pid"
  expect_exit_0 50
  expect_prefs_written
  unset VLS_FAKE_PASSWORD_ANSWER VLS_FAKE_PASSWORD_LOG
  export VLSCRSAV_SYSTEM_DIR=$tmp/system
  rm -f "$XDG_CONFIG_HOME/vlscrsav/user.reg"
}

preview_end() { # signal
  write_prefs
  start_in_preview
  kill -s "$1" "$pid"
  expect_exit_0 50
  expect_prefs_written
}

display_gone() { # mode, run: the saver in that mode loses its display, run-xvfb's server
  write_prefs
  case $1 in
  /s) start_full_screen ;;
  /c) start /c && find_window ;;
  /p) start_in_preview ;;
  esac
  # A server that ends (a log-out) or crashes.
  echo "$1 run $2: the display goes"
  if [ $(($2 % 2)) -eq 1 ]; then kill -TERM "$VLS_XVFB_PID"; else kill -KILL "$VLS_XVFB_PID"; fi
  expect_exit 1 50
  grep -q "the connection to the display $DISPLAY was lost" "$tmp/err" ||
    fail "$1 (run $2) gave no reason: $(cat "$tmp/err")"
}

case $case_name in
term | int | hup)
  sig=$(tr '[:lower:]' '[:upper:]' <<<"$case_name")
  settings_end "$sig"
  saver_end "$sig"
  preview_end "$sig"
  ;;
xgone)
  # Each run on a server of its own.
  for mode in /s /c /p; do
    for run in $(seq "${XGONE_RUNS:-3}"); do
      "$(dirname "$0")/run-xvfb" "$0" gone "$program" "$mode" "$run" || exit 1
    done
  done
  ;;
gone) # one run of xgone, inside run-xvfb: the mode and the run's number follow PROGRAM
  display_gone "$3" "$4"
  ;;
nodisplay)
  # A display number that no server here holds.
  n=900
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  if DISPLAY=:$n WAYLAND_DISPLAY= "$program" /c >"$tmp/out" 2>"$tmp/err"; then
    fail "the saver started on a display that does not answer"
  fi
  grep -qF "the X11 display \":$n\" did not answer" "$tmp/err" ||
    fail "the display tried is not named: $(cat "$tmp/err")"
  if env -u DISPLAY -u WAYLAND_DISPLAY "$program" /c >"$tmp/out" 2>"$tmp/err"; then
    fail "the saver started without a display"
  fi
  grep -qF "no X11 or Wayland display (is DISPLAY set?)" "$tmp/err" ||
    fail "no reason given without a display: $(cat "$tmp/err")"
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac
echo "PASS: $case_name"
