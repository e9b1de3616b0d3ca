#!/usr/bin/env bash
# End-to-end cases of the running scene on a real display, read back as a person sees it.
# Usage: scene_cases.sh CASE PROGRAM. Needs DISPLAY (run-xvfb, with VLS_XVFB_SCREEN for the
# screen size), XCHECK and VLS_DATA (the data the build made: app/, dat/, mid/).
#   saver    /s on 1920 x 1080: the scene scaled to 1296 x 972 at (312, 54), black around it,
#            animating; a key after the grace ticks ends it with status 0 within a second
#   preview  /p <id>: the 133 x 100 scene at (9, 6) inside a 152 x 112 parent
#   broken   /s without an image library: one error box, and once it is answered the run ends
#            with status 1, leaving no window behind
set -u
case_name=$1
program=$2
# shellcheck source=e2e-lib.sh
. "$(dirname "$0")/e2e-lib.sh"

use_test_home
cp "$VLS_DATA/dat/quizinfo.dat" "$root/dat/"
# A long page interval keeps the pages out of these reads; no music.
printf '[General]\r\nHomePath=%s\r\nPlayMusic=0\r\nIntervalMode=2\r\n' "$tmp/app" >"$prefs"

black() { # window x y w h: how many pixels are black
  "$XCHECK" count "$@" 000000 || fail "could not read the window"
}

await_scene() { # window x y w h: until the area is drawn (at most 10 s on a loaded machine)
  for _ in $(seq 100); do
    [ "$(black "$@")" -lt $(($4 * $5 / 20)) ] && return 0
    sleep 0.1
  done
  fail "the scene was not drawn at $2,$3 size $4x$5"
}

case $case_name in
saver)
  "$XCHECK" intern-motif || fail "no display"
  start /s
  started=$(date +%s%N)
  find_window
  await_scene "$win" 312 54 1296 972
  # Around the scene the form is black; inside, the scene's colours.
  [ "$(black "$win" 0 0 312 1080)" = $((312 * 1080)) ] || fail "left of the scene is not black"
  [ "$(black "$win" 1608 0 312 1080)" = $((312 * 1080)) ] || fail "right of the scene is not black"
  [ "$(black "$win" 312 0 1296 54)" = $((1296 * 54)) ] || fail "above the scene is not black"
  [ "$(black "$win" 312 1026 1296 54)" = $((1296 * 54)) ] || fail "below the scene is not black"
  # The fire, the lights and the pendulum move between two reads a second apart.
  first=$("$XCHECK" hash "$win" 312 54 1296 972)
  sleep 1
  second=$("$XCHECK" hash "$win" 312 54 1296 972)
  [ "$first" != "$second" ] || fail "the scene did not change in a second"
  # Past the grace ticks, which start again when the first song comes due 2 s after the start
  # (with music off too): from 3 s on a key ends the run at once (a second, two when loaded).
  while [ $(($(date +%s%N) - started)) -lt 3000000000 ]; do sleep 0.1; done
  xdotool windowfocus --sync "$win" key Escape || fail "xdotool could not send the key"
  expect_exit_0 20
  ;;
preview)
  start_in_preview
  await_scene "$child" 9 6 133 100
  # The form is black around the 133 x 100 scene at (9, 6).
  [ "$(black "$child" 0 0 9 112)" = $((9 * 112)) ] || fail "left of the preview scene not black"
  [ "$(black "$child" 142 0 10 112)" = $((10 * 112)) ] || fail "right of the preview scene not black"
  close_window_pid=$pid
  kill "$parent_pid"
  wait "$parent_pid" 2>/dev/null
  pid=$close_window_pid
  expect_exit_0
  ;;
broken)
  rm "$tmp/app/VLScrSav.kx7"
  start /s
  find_window
  # The box is the only window up; Return answers it.
  sleep 0.5
  xdotool windowfocus --sync "$win" key Return || fail "xdotool could not answer the box"
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end after its error box"
  wait "$pid"
  rc=$?
  [ "$rc" -eq 1 ] || fail "exit status $rc, expected 1"
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac
echo "PASS: $case_name"
