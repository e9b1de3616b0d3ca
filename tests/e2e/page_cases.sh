#!/usr/bin/env bash
# End-to-end case of the trivia pages on a real display, read back as a person sees it.
# Usage: page_cases.sh CASE PROGRAM. Needs DISPLAY (run-xvfb, with VLS_XVFB_SCREEN=1920x1080x24),
# XCHECK and VLS_DATA (the data the build made: app/, dat/).
#   saver  /s with a 3 s page interval and a 4 s reading time: within the interval and the
#          dissolve the parchment's colours fill the scaled scene (1296 x 972 at (312, 54)) and
#          the picture stands still; after the reading time the scene is back and moving
set -u
case_name=$1
program=$2
# shellcheck source=e2e-lib.sh
. "$(dirname "$0")/e2e-lib.sh"

use_trivia_home
printf '[General]\r\nHomePath=%s\r\nPlayMusic=0\r\nShowInfoBox=0\r\nIntervalMode=3\r\nCustomIntervalSecs=3\r\nReadTimeMode=3\r\nCustomBaseReadSecs=4\r\nCustomCharReadMSecs=0\r\n' \
  "$tmp/app" >"$prefs"

# The middle of the scaled scene, clear of the parchment's darkened rim.
area=(412 154 1096 772)
parchment() { # how many pixels of the area have the parchment's colours
  "$XCHECK" within "$win" "${area[@]}" b08858 fff0d0 || fail "could not read the window"
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Waits up to Limit ms for the parchment to cover (up) or leave (down) most of the area.
wait_parchment() { # up|down limit_ms
  local want=$1 end=$(($(now_ms) + $2)) n
  while :; do
    n=$(parchment)
    if [ "$want" = up ] && [ "$n" -gt $((area[2] * area[3] * 7 / 10)) ]; then return 0; fi
    if [ "$want" = down ] && [ "$n" -lt $((area[2] * area[3] * 3 / 10)) ]; then return 0; fi
    [ "$(now_ms)" -lt "$end" ] || fail "the parchment did not come $want ($n pixels)"
    sleep 0.2
  done
}

# Whether the scaled scene reads the same twice a second apart.
still_for_a_second() {
  local first second
  first=$("$XCHECK" hash "$win" 312 54 1296 972) || fail "could not read the window"
  sleep 1
  second=$("$XCHECK" hash "$win" 312 54 1296 972) || fail "could not read the window"
  [ "$first" = "$second" ]
}

case $case_name in
saver)
  start_saver
  sleep 1
  [ "$(parchment)" -lt $((area[2] * area[3] * 3 / 10)) ] || fail "a page is up before its interval"
  # The interval runs from the form's creation: 3 s, then ten dissolve steps of 55 ms.
  wait_parchment up 4000
  sleep 0.3
  still_for_a_second || fail "the picture changed while the page was up"
  # The reading time of 4 s and the dissolve out, then the scene of the next phase moves.
  wait_parchment down 5000
  still_for_a_second && fail "the scene did not move after the page"
  xdotool windowfocus --sync "$win" key Escape || fail "xdotool could not send the key"
  expect_exit_0 100
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac
echo "PASS: $case_name"
