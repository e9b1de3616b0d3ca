#!/usr/bin/env bash
# One end-to-end case against a program that behaves as the saver does on its command line
# (no argument: a window; /s: full screen; /p <id>: inside a preview parent; closes on a key).
# Usage: cases.sh CASE PROGRAM [X,Y,W,H,RRGGBB ...]
#   window      the program's window shows the expected pixels; a key closes it; exit 0
#   preview     it becomes a 152 x 112 child of a parent made here, with the pixels
#   parent-gone the preview parent is destroyed under it: it ends with exit 0, no X error
#   fullscreen  it covers the 1024 x 768 screen, borderless and kept on top, with the pixels
#   upload      (--upload) only the 200 x 200 rectangle presented reaches the screen
#   box         (box) the layer's message box shows its text on grey; KEY (Return or
#               Escape) answers it; exit 0
#   choice      (which) the real backend by default, the headless one when VLS_BACKEND asks,
#               and a clear failure without a display
#   idle        at steady state it takes under 1% of one core over 10 s
#   sceneview   (--write FILE, then FILE) the library image shows through its palette in a
#               scene control, and the dark rectangle moves along its track leaving no trail
# Needs DISPLAY (see run-xvfb) and XCHECK (the checker program).
set -u
case_name=$1
program=$2
shift 2
checks=("$@")
# shellcheck source=e2e-lib.sh
. "$(dirname "$0")/e2e-lib.sh"

check_pixels() { # window, then X,Y,W,H,RRGGBB items
  local win=$1
  shift
  local c
  for c in "$@"; do
    IFS=, read -r x y w h rgb <<<"$c"
    "$XCHECK" expect "$win" "$x" "$y" "$w" "$h" "$rgb" || fail "pixels $c of window $win"
  done
}

# The pixels may come a moment after the window maps: retry the first check a little.
settle() { # window, first check
  local win=$1 c=$2
  IFS=, read -r x y w h rgb <<<"$c"
  for _ in $(seq 50); do
    "$XCHECK" expect "$win" "$x" "$y" "$w" "$h" "$rgb" 2>/dev/null && return
    sleep 0.1
  done
}

press_key() { # window
  xdotool windowfocus --sync "$1" key "${KEY:-Escape}" || fail "xdotool could not send the key"
}

case $case_name in
window)
  start
  find_window
  read -r _ _ w h _ < <("$XCHECK" geometry "$win")
  echo "window $win is ${w}x${h}"
  [ ${#checks[@]} -gt 0 ] && settle "$win" "${checks[0]}"
  check_pixels "$win" "${checks[@]}"
  press_key "$win"
  expect_exit_0
  ;;
preview | parent-gone)
  start_in_preview
  if [ "$case_name" = parent-gone ]; then
    sleep 0.5
    kill "$parent_pid" # its connection closes, and the server destroys its window with ours
    expect_exit_0
    echo "PASS: $case_name"
    exit 0
  fi
  [ ${#checks[@]} -gt 0 ] && settle "$child" "${checks[0]}"
  check_pixels "$child" "${checks[@]}"
  # The parent must still hold the same window once the program has drawn (no re-creation).
  [ "$("$XCHECK" wait-child "$parent" 1000)" = "$child" ] || fail "the child changed"
  press_key "$child"
  expect_exit_0
  ;;
fullscreen)
  start_full_screen
  [ ${#checks[@]} -gt 0 ] && settle "$win" "${checks[0]}"
  check_pixels "$win" "${checks[@]}"
  press_key "$win"
  expect_exit_0
  ;;
upload)
  start --upload
  find_window
  for _ in $(seq 100); do grep -q partial "$tmp/out" && break; sleep 0.05; done
  read -r _ full _ partial <"$tmp/out"
  echo "uploaded: full $full, partial $partial"
  [ "$full" = 76800 ] || fail "the first present sent $full pixels, expected 76800"
  [ "$partial" = 40000 ] || fail "the 200 x 200 present sent $partial pixels, expected 40000"
  settle "$win" 60,20,200,200,cc3300
  # Everything changed in the buffer, but the screen shows only the rectangle presented.
  check_pixels "$win" 60,20,200,200,cc3300 0,0,320,20,336699 0,220,320,20,336699 \
    0,20,60,200,336699 260,20,60,200,336699
  press_key "$win"
  expect_exit_0
  ;;
box)
  start box
  find_window
  settle "$win" 0,0,8,8,c0c0c0
  check_pixels "$win" 0,0,8,8,c0c0c0
  # Both lines of text: dark pixels where each line is drawn.
  for band in 16,16,200,14 16,34,200,14; do
    IFS=, read -r x y w h <<<"$band"
    dark=$("$XCHECK" count "$win" "$x" "$y" "$w" "$h" 606060)
    echo "dark pixels in $band: $dark"
    [ "${dark:-0}" -gt 30 ] || fail "no text in $band"
  done
  press_key "$win"
  expect_exit_0
  ;;
choice)
  [ "$(VLS_BACKEND=headless "$program" which)" = headless ] || fail "VLS_BACKEND=headless ignored"
  [ "$("$program" which)" = sdl ] || fail "the real backend is not the default"
  [ "$(VLS_BACKEND=sdl "$program" which)" = sdl ] || fail "VLS_BACKEND=sdl is not the real one"
  if DISPLAY=:0.999 "$program" which >"$tmp/out" 2>"$tmp/err"; then
    fail "without a display the choice succeeded"
  fi
  grep -qi display "$tmp/err" || fail "no reason given without a display: $(cat "$tmp/err")"
  [ "$(DISPLAY= VLS_BACKEND=headless "$program" which)" = headless ] ||
    fail "the headless backend needs no display"
  ;;
idle)
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f "%e s elapsed, %U s user, %S s system" -o "$tmp/time" "$program" \
      >"$tmp/out" 2>"$tmp/err" &
    timer=$!
    pids+=("$timer")
    # The program is the child of /usr/bin/time (found without procps, which CI may lack).
    child_of() {
      local f stat rest
      for f in /proc/[0-9]*/stat; do
        read -r stat <"$f" 2>/dev/null || continue
        rest=${stat##*) } # after the command name, which may hold blanks: state, ppid, ...
        read -r _ ppid _ <<<"$rest"
        [ "$ppid" = "$1" ] && { echo "${stat%% *}"; return; }
      done
    }
    pid=
    for _ in $(seq 100); do
      pid=$(child_of "$timer")
      [ -n "$pid" ] && break
      sleep 0.05
    done
    [ -n "$pid" ] || fail "the program did not start"
  else
    start
    timer=$pid
  fi
  find_window
  sleep 1 # start-up done: from here on nothing changes
  ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
  t0=$(ticks)
  s0=$(date +%s%N)
  sleep 10
  t1=$(ticks)
  s1=$(date +%s%N)
  hz=$(getconf CLK_TCK)
  press_key "$win"
  pid=$timer expect_exit_0
  if [ -f "$tmp/time" ]; then
    read -r el _ _ us _ _ sy _ < <(tail -n1 "$tmp/time")
    echo "whole run under /usr/bin/time: $el s elapsed, $us s user, $sy s system"
    # Start-up included; a sanitizer build pays too much for its start-up to be held to it.
    if [ "${E2E_WHOLE_RUN_GATE:-0}" = 1 ]; then
      awk -v e="$el" -v u="$us" -v s="$sy" 'BEGIN { exit !((u + s) < 0.01 * e) }' ||
        fail "the whole run took 1% of one core or more"
    fi
  fi
  # CPU ticks over wall time, in hundredths of a per cent.
  share=$(( (t1 - t0) * 1000000000 * 10000 / hz / (s1 - s0) ))
  echo "steady state: $((t1 - t0)) ticks of 1/$hz s in $(( (s1 - s0) / 1000000 )) ms = $((share / 100)).$(printf %02d $((share % 100)))% of one core"
  [ "$share" -lt 100 ] || fail "idle CPU use is 1% or more"
  ;;
sceneview)
  "$program" --write "$tmp/view.kx7" || fail "the library could not be written"
  start "$tmp/view.kx7"
  find_window
  [ ${#checks[@]} -gt 0 ] && settle "$win" "${checks[0]}"
  check_pixels "$win" "${checks[@]}"
  # Ten looks at the track: the rectangle (400 dark pixels) is whole and somewhere else.
  whole=0
  places=""
  for _ in $(seq 10); do
    [ "$("$XCHECK" count "$win" 0 200 320 20 101010)" = 400 ] && whole=$((whole + 1))
    for cell in $(seq 0 15); do
      if [ "$("$XCHECK" count "$win" $((cell * 20)) 200 20 20 101010)" -gt 200 ]; then
        places="$places $cell"
        break
      fi
    done
    sleep 0.2
  done
  echo "whole in $whole of 10 looks, at cells:$places"
  [ "$whole" -ge 7 ] || fail "the rectangle is not whole on the track (a trail or a gap)"
  [ "$(tr ' ' '\n' <<<"$places" | sort -u | grep -c .)" -ge 3 ] || fail "the rectangle does not move"
  press_key "$win"
  expect_exit_0
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac
echo "PASS: $case_name"
