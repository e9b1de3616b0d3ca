#!/usr/bin/env bash
# End-to-end cases of the settings box's hints as a person sees them on a real display.
# Usage: hint_cases.sh CASE PROGRAM. Needs DISPLAY (see run-xvfb), XCHECK and VLS_DATA.
#   resting  the pointer already rests over the duration presets when the box appears (where
#            the X server starts it): the hint comes up drawn, its text on the hint colour
#   moved    the pointer is moved onto the same control after the box is up: the same
#   keys     the keyboard stays with the box while the hint shows and after it went (no window
#            manager here): Return, typed to whatever has the focus, presses OK
set -u
case_name=$1
program=$2
# shellcheck source=e2e-lib.sh
. "$(dirname "$0")/e2e-lib.sh"
use_test_home
printf '[General]\r\nHomePath=%s\r\n' "$tmp/app" >"$prefs"

hint_window() { # the program's hint window into $hint once it is viewable
  hint=
  for _ in $(seq 100); do
    hint=$(xwininfo -root -tree 2>/dev/null | awk '/"Hint"/ {print $1; exit}')
    [ -n "$hint" ] && xwininfo -id "$hint" 2>/dev/null | grep -q IsViewable && return
    hint=
    sleep 0.05
  done
  fail "no hint window came up"
}

expect_hint_drawn() {
  hint_window
  # A moment for it to be drawn, well inside the time it stays up.
  sleep 0.4
  local w h text back
  read -r _ _ w h _ < <("$XCHECK" geometry "$hint")
  [ "${w:-0}" -gt 40 ] && [ "${h:-0}" -gt 20 ] || fail "hint window is ${w}x${h}"
  # Inside the black frame: the pale hint background and dark text on it.
  text=$("$XCHECK" count "$hint" 2 2 $((w - 4)) $((h - 4)) 404040) || fail "could not read the hint"
  back=$("$XCHECK" within "$hint" 2 2 $((w - 4)) $((h - 4)) f0f0c0 ffffff) ||
    fail "could not read the hint"
  [ "$back" -gt $(((w - 4) * (h - 4) / 2)) ] ||
    fail "hint not drawn: $back of $(((w - 4) * (h - 4))) pixels in the hint colour, $text dark"
  [ "$text" -gt 50 ] && [ "$text" -lt $(((w - 4) * (h - 4) / 2)) ] ||
    fail "hint text not drawn: $text dark pixels of $(((w - 4) * (h - 4)))"
}

case $case_name in
resting)
  start /c
  find_window
  expect_hint_drawn
  ;;
moved)
  xdotool mousemove 0 0 || fail "xdotool could not move the pointer"
  start /c
  find_window
  xdotool mousemove --window "$win" 100 165 || fail "xdotool could not move the pointer"
  expect_hint_drawn
  ;;
keys)
  start /c
  find_window
  hint_window
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$((win))" ] || fail "the hint took the keyboard"
  # The hint goes on a press; the focus must not go with it.
  xdotool click 1 || fail "xdotool could not click"
  for _ in $(seq 40); do
    xwininfo -root -tree 2>/dev/null | grep -q '"Hint"' || break
    sleep 0.05
  done
  xwininfo -root -tree 2>/dev/null | grep -q '"Hint"' && fail "the hint stayed after a press"
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$((win))" ] || fail "the box lost the keyboard"
  xdotool key Return || fail "xdotool could not type"
  expect_exit_0 50
  echo "PASS: $case_name"
  exit 0
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac
"$HOST_XCLOSE" "$win" || fail "could not ask window $win to close"
expect_exit_0
echo "PASS: $case_name"
