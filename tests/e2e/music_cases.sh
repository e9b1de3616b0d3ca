#!/usr/bin/env bash
# End-to-end case of the saver's music on a real display, with SDL's disk audio driver
# standing in for the sound card: what the saver plays is written to a file as it would be
# heard, in real time.
# Usage: music_cases.sh CASE PROGRAM. Needs DISPLAY (run-xvfb), XCHECK and VLS_DATA (the data
# the build made: app/, dat/, mid/).
#   saver    /s with music on: sound (not silence) within five seconds of the start; a key
#            ends it with status 0 and the preferences keep the music on
set -u
case_name=$1
program=$2
# shellcheck source=e2e-lib.sh
. "$(dirname "$0")/e2e-lib.sh"

use_test_home
cp "$VLS_DATA/dat/quizinfo.dat" "$root/dat/"
cp "$VLS_DATA"/mid/*.mid "$root/mid/"
printf '[General]\r\nHomePath=%s\r\nPlayMusic=1\r\nIntervalMode=2\r\n' "$tmp/app" >"$prefs"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$tmp/audio.raw
unset SDL_DISKAUDIODELAY

loudest() { # the largest sample (16-bit, signed) written so far, as a magnitude
  od -An -v -td2 -w2 "$SDL_DISKAUDIOFILE" 2>/dev/null |
    awk 'BEGIN { m = 0 } { v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m }'
}

case $case_name in
saver)
  "$XCHECK" intern-motif || fail "no display"
  started=$(date +%s%N)
  start /s
  find_window
  heard=0
  while [ $(($(date +%s%N) - started)) -lt 5000000000 ]; do
    if [ "$(loudest)" -gt 1000 ]; then
      heard=1
      break
    fi
    sleep 0.2
  done
  [ "$heard" = 1 ] || fail "no sound within 5 s of the start (loudest sample $(loudest))"
  echo "sound after $((($(date +%s%N) - started) / 1000000)) ms"
  # Past the grace ticks that the song's start began again.
  sleep 0.5
  xdotool windowfocus --sync "$win" key Escape || fail "xdotool could not send the key"
  expect_exit_0 30
  grep -q $'^PlayMusic=1\r$' "$prefs" || fail "PlayMusic not kept on: $(cat "$prefs")"
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac
echo "PASS: $case_name"
