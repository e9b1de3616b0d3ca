#!/usr/bin/env bash
# Every mode of the installed saver on a real display, as a person meets it, on whatever
# screen size run-xvfb made; under with-wm (E2E_WM set) the same with openbox and tint2 running.
# Usage: mode_cases.sh CASE. Needs DISPLAY, XCHECK, XSHOT, HEADLESS_REF, KX7DUMP, VLS_DATA (the
# data the build made: app/, dat/, mid/), and CMAKE and VLS_INSTALL_BUILD, with which it installs
# that build into a private prefix and runs the installed saver.
#   saver    /s: covers the screen (and the panel), the scene centred at its scaled size and
#            animating; a page comes and goes; the screen equals the headless backend's picture
#            of the same run with the scene and with the page; a key after the grace ticks ends
#            it with status 0 (under a window manager: the key goes where the focus is)
#   mouse    /s: a single small move does not end it, continued movement does, status 0
#   preview  /p <id>: the scaled scene inside the 152 x 112 parent (and still there under a
#            window manager); mouse movement never ends it; the parent's end ends it
#   settings /c under a window manager (host_cases.sh checks it without one): a box of fixed
#            size centred on the screen, with the hints of a fixed dialog (no resizing, no
#            maximizing), that keeps its size when asked for another; Alt+F4 ends it with
#            status 0 and the preferences are written
# The saver reads two variables that only tests set, to make its run repeatable: VLS_TEST_SEED
# (decimal) seeds its random generator, VLS_TEST_START_TIME ("YYYY-MM-DD HH:MM:SS") is the
# local time at its start. The headless picture is made with the same two.
set -u
case_name=$1
# shellcheck source=e2e-lib.sh
. "$(dirname "$0")/e2e-lib.sh"

use_test_home
# The saver as a user installs it: into a prefix, its data laid out by the installed script,
# which writes the preferences file's HomePath.
"$CMAKE" --install "$VLS_INSTALL_BUILD" --prefix "$tmp/prefix" >/dev/null || fail "install failed"
"$tmp/prefix/share/vlscrsav/install-layout" >/dev/null || fail "install-layout failed"
program=$tmp/prefix/bin/vlscrsav
# The first page 4 s after the start, read for 3 s; no notice, no music.
printf 'PlayMusic=0\nShowInfoBox=0\nIntervalMode=3\nCustomIntervalSecs=4\nReadTimeMode=3\nCustomBaseReadSecs=3\nCustomCharReadMSecs=0\n' \
  >>"$prefs"
export VLS_TEST_SEED=20261224 VLS_TEST_START_TIME="2026-12-14 14:37:00"

read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
# The 640 x 480 scene at nine tenths of the screen's limiting side, centred.
if [ $((640 * screen_h)) -gt $((480 * screen_w)) ]; then
  num=$((screen_w * 9 / 10)) den=640
else
  num=$((screen_h * 9 / 10)) den=480
fi
sw=$((640 * num / den)) sh=$((480 * num / den))
sx=$(((screen_w - sw) / 2)) sy=$(((screen_h - sh) / 2))

still_running() {
  kill -0 "$pid" 2>/dev/null || fail "the saver ended: $(cat "$tmp/err")"
}
"$KX7DUMP" "$VLS_DATA/app/VLScrSav.kx7" --png "$tmp" parchmnt >/dev/null || fail "kx7dump failed"
page_up() { # screenshot file: most of the scene rectangle in the parchment's colours (the
  # scene itself shares a few of them; a page leaves a rim of the scene and adds its ornament)
  [ "$("$XSHOT" colours-of "$1" "$sx" "$sy" "$sw" "$sh" "$tmp/parchmnt.png")" -gt \
    $((sw * sh * 6 / 10)) ]
}
now_ms() {
  date +%s%3N
}
shot() { # file; File.when holds the first and last ms of the run in which it can have been taken
  local before after
  before=$(now_ms)
  "$XSHOT" shot "$1" || fail "no screenshot"
  after=$(now_ms)
  # The run's clock starts after the program was started and before its window was found.
  echo "$((before - found_ms)) $((after - started_ms))" >"$1.when"
}
# Waits up to Limit tenths of a second for a page to be up (up) or gone (down); the
# screenshot that showed it stays in File.
await_page() { # up|down limit file
  for _ in $(seq "$2"); do
    shot "$3"
    if page_up "$3"; then [ "$1" = up ] && return 0; else [ "$1" = down ] && return 0; fi
    sleep 0.1
  done
  fail "the page did not come $1"
}
# The screenshot File against the headless pictures of the same run in the stretch in which it
# was taken. What a tick draws shows at the next flush, and a loaded machine can delay a flush
# further: the stretch begins a second earlier.
same_as_headless() { # file what
  local from to ref n best=
  read -r from to <"$1.when"
  from=$((from > 1000 ? from - 1000 : 0))
  "$HEADLESS_REF" "$screen_w" "$screen_h" "$from" "$to" "$tmp/ref" /s \
    >"$tmp/ref.list" 2>"$tmp/ref.log" || fail "no headless picture: $(cat "$tmp/ref.log")"
  while read -r ref; do
    n=$("$XSHOT" differ "$1" 0 0 "$screen_w" "$screen_h" "$ref" 0 0)
    if [ "$n" = 0 ]; then
      echo "$2: the screen equals the headless picture of ${ref##*-} ($from-$to ms)"
      rm -f "$tmp"/ref-*.png
      return 0
    fi
    if [ -z "$best" ] || [ "$n" -lt "$best" ]; then best=$n; fi
  done <"$tmp/ref.list"
  fail "$2: at least $best pixels differ from every headless picture of $from-$to ms"
}

case $case_name in
saver)
  started_ms=$(now_ms)
  start_saver
  found_ms=$(now_ms)
  read -r x y w h _ < <("$XCHECK" geometry "$win")
  [ "$x $y $w $h" = "0 0 $screen_w $screen_h" ] || fail "window at $x,$y size ${w}x$h"
  await_scene "$win" "$sx" "$sy" "$sw" "$sh"
  [ "$(black "$win" 0 0 "$sx" "$screen_h")" = $((sx * screen_h)) ] || fail "left of the scene"
  [ "$(black "$win" $((sx + sw)) 0 $((screen_w - sx - sw)) "$screen_h")" = \
    $(((screen_w - sx - sw) * screen_h)) ] || fail "right of the scene is not black"
  [ "$(black "$win" "$sx" 0 "$sw" "$sy")" = $((sw * sy)) ] || fail "above the scene is not black"
  [ "$(black "$win" "$sx" $((sy + sh)) "$sw" $((screen_h - sy - sh)))" = \
    $((sw * (screen_h - sy - sh))) ] || fail "below the scene is not black"
  first=$("$XCHECK" hash "$win" "$sx" "$sy" "$sw" "$sh")
  shot "$tmp/scene.png"
  if [ -n "${E2E_WM:-}" ]; then
    # The screen as a person sees it: the panel's strip shows the saver, not the panel.
    [ "$("$XSHOT" dark "$tmp/scene.png" 0 $((screen_h - 30)) "$screen_w" 30 000000)" = \
      $((screen_w * 30)) ] || fail "the panel shows over the saver"
    [ "$(xdotool getwindowfocus)" = "$win" ] || fail "the saver does not have the keyboard"
  fi
  sleep 1
  second=$("$XCHECK" hash "$win" "$sx" "$sy" "$sw" "$sh")
  [ "$first" != "$second" ] || fail "the scene did not change in a second"
  page_up "$tmp/scene.png" && fail "a page is up before its interval"
  await_page up 80 "$tmp/page.png"
  await_page down 60 "$tmp/after.png"
  still_running
  # A key, sent where the keyboard focus is, after the grace ticks: the end, status 0.
  xdotool key Escape || fail "xdotool could not send the key"
  expect_exit_0 20
  # The same run on the headless backend: the scene before the page, the page while read.
  same_as_headless "$tmp/scene.png" "the scene"
  same_as_headless "$tmp/page.png" "the page"
  ;;
mouse)
  start_saver
  await_scene "$win" "$sx" "$sy" "$sw" "$sh"
  sleep 1 # past the grace ticks
  xdotool mousemove --sync 100 100 mousemove_relative --sync 1 0 || fail "xdotool failed"
  sleep 1
  still_running
  for i in $(seq 40); do
    kill -0 "$pid" 2>/dev/null || break
    xdotool mousemove $((100 + i * 10)) $((100 + i * 5)) 2>/dev/null
    sleep 0.02
  done
  expect_exit_0 20
  ;;
preview)
  start_in_preview
  await_scene "$child" 9 6 133 100
  [ "$(black "$child" 0 0 9 112)" = $((9 * 112)) ] || fail "left of the preview scene not black"
  # Mouse movement over the preview never ends it.
  read -r px py _ < <("$XCHECK" geometry "$child")
  for i in $(seq 30); do xdotool mousemove $((px + 10 + i * 4)) $((py + 20 + i * 2)); done
  sleep 1
  still_running
  read -r x2 y2 w2 h2 up < <("$XCHECK" geometry "$child")
  [ "$up $w2 $h2" = "$parent 152 112" ] || fail "the preview left its parent: $up ${w2}x$h2"
  [ "$x2 $y2" = "$px $py" ] || fail "the preview moved from $px,$py to $x2,$y2"
  kill "$parent_pid"
  wait "$parent_pid" 2>/dev/null
  expect_exit_0
  ;;
settings)
  # Without a window manager the host cases check the box; here it meets one.
  [ -n "${E2E_WM:-}" ] || fail "the settings case runs under with-wm"
  start /c
  find_window
  read -r x y w h _ < <("$XCHECK" geometry "$win")
  [ "$w $h" = "361 313" ] || fail "settings box is ${w}x$h, expected 361x313"
  # Centred, give or take what the frame shifts it.
  dx=$((x + w / 2 - screen_w / 2)) dy=$((y + h / 2 - screen_h / 2))
  [ "${dx#-}" -le 30 ] && [ "${dy#-}" -le 30 ] || fail "settings box at $x,$y is not centred"
  # The hints of a fixed dialog: the minimum size is the maximum, the manager offers neither
  # resizing nor maximizing, and the Motif hints ask for neither (functions: all 1, resize 2,
  # maximize 16; decorations: all 1, resize handles 4, maximize 64).
  hints=$(xprop -id "$win" WM_NORMAL_HINTS _NET_WM_ALLOWED_ACTIONS)
  grep -q "minimum size: 361 by 313" <<<"$hints" && grep -q "maximum size: 361 by 313" <<<"$hints" ||
    fail "size hints: $hints"
  grep -Eq "_NET_WM_ACTION_(MAXIMIZE|RESIZE)" <<<"$hints" && fail "the manager offers: $hints"
  read -r flags funcs decor _ < <(xprop -id "$win" _MOTIF_WM_HINTS | sed 's/.*= //; s/,//g')
  (((flags & 3) == 3 && (funcs & 19) == 0 && (decor & 69) == 0)) ||
    fail "Motif hints: flags $flags, functions $funcs, decorations $decor"
  # Asked for another size, it keeps its own.
  xdotool windowsize "$win" 600 500 2>/dev/null
  sleep 0.5
  read -r _ _ w h _ < <("$XCHECK" geometry "$win")
  [ "$w $h" = "361 313" ] || fail "the settings box took the size ${w}x$h"
  # The window manager's close: the end, status 0, the preferences written.
  xdotool windowactivate --sync "$win" key alt+F4 || fail "xdotool could not send Alt+F4"
  expect_exit_0
  grep -Eq $'^PreferencesVersion=1\r?$' "$prefs" || fail "preferences not written: $(cat -A "$prefs")"
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac
echo "PASS: $case_name"
