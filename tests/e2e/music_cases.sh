#!/usr/bin/env bash
# End-to-end case of the saver's music on a real display, with SDL's disk audio driver
# standing in for the sound card: what the saver plays is written to a file as it would be
# heard, in real time.
# Usage: music_cases.sh CASE PROGRAM. Needs DISPLAY (run-xvfb), XCHECK and VLS_DATA (the data
# the build made: app/, dat/, mid/).
#   saver    /s with music on: sound (not silence) within five seconds of the start; a key
#            ends it with status 0 and the preferences keep the music on
#   names    the same with a home folder whose name is Latin-1 (not UTF-8), the user folders
#            and the application folder under it (the preferences name it in Latin-1), and one
#            song, named in Cyrillic UTF-8
#   nodevice /s with music on and no sound device (ALSA without a card): nothing on the
#            terminal, status 0, and the preferences store the music as off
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

saver_with_sound() { # starts /s, hears a song, ends the saver with a key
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
}

case $case_name in
saver)
  saver_with_sound
  grep -q $'^PlayMusic=1\r$' "$prefs" || fail "PlayMusic not kept on: $(cat "$prefs")"
  ;;
names)
  # The same folders, moved under a home named in Latin-1, as the program finds them itself.
  home=$tmp/$'caf\xe9'
  mkdir -p "$home/.local/share"
  mv "$XDG_DATA_HOME/Hearthplay" "$tmp/app" "$home/.local/share/"
  unset XDG_DATA_HOME
  export HOME=$home
  root="$home/.local/share/Hearthplay/Vellicort Screen Saver"
  prefs="$root/Vellicort Screen Saver.ini"
  printf '[General]\r\nHomePath=%s\r\nPlayMusic=1\r\nIntervalMode=2\r\n' "$home/.local/share/app" >"$prefs"
  rm "$root"/mid/*.mid
  cp "$VLS_DATA/mid/jingle.mid" "$root/mid/"$'\xd0\xbd\xd0\xbe\xd1\x87\xd1\x8c.mid'
  saver_with_sound
  grep -q $'^PlayMusic=1\r$' "$prefs" || fail "PlayMusic not kept on: $(cat "$prefs")"
  ;;
nodevice)
  printf '' >"$tmp/asound.conf"
  export SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=$tmp/asound.conf
  "$XCHECK" intern-motif || fail "no display"
  start /s
  find_window
  # Past the first song's due time and the grace ticks after it.
  sleep 3
  xdotool windowfocus --sync "$win" key Escape || fail "xdotool could not send the key"
  expect_exit_0 30
  [ -s "$tmp/err" ] && fail "the terminal got: $(cat "$tmp/err")"
  grep -q $'^PlayMusic=0\r$' "$prefs" || fail "PlayMusic not stored off: $(cat "$prefs")"
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac
echo "PASS: $case_name"
