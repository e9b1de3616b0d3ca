#!/usr/bin/env bash
# The run command's demo where no display is: scripts/run-demo brings its own 1920 x 1080
# screen, runs the saver and writes screenshots; they show the scene, scaled to 1296 x 972 at
# (312, 54) with black around it, and at least one of them a trivia page, whose parchment's
# colours fill most of that rectangle.
# Usage: demo_case.sh PROGRAM DATA XSHOT KX7DUMP. Runs without DISPLAY.
set -u
program=$1 data=$2 xshot=$3 kx7dump=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
out=$tmp/shots
env -u DISPLAY VLS_DEMO_SECONDS=${VLS_DEMO_SECONDS:-10} VLS_DEMO_EVERY=2 \
  "$(dirname "$0")/../../scripts/run-demo" "$program" "$data" "$xshot" "$out" >"$tmp/log" 2>&1 ||
  fail "the demo failed: $(cat "$tmp/log")"
cat "$tmp/log"
shots=("$out"/shot-*.png)
[ -f "${shots[0]}" ] || fail "no screenshot written"
grep -q "shot-01-" "$tmp/log" || fail "the demo did not list its files"
"$kx7dump" "$data/app/VLScrSav.kx7" --png "$tmp" parchmnt >/dev/null || fail "kx7dump failed"
parchment=$tmp/parchmnt.png

scene=0 page=0
for f in "${shots[@]}"; do
  [ "$("$xshot" size "$f")" = "1920 1080" ] || fail "$f is not 1920 x 1080"
  around=0
  for a in "0 0 312 1080" "1608 0 312 1080" "312 0 1296 54" "312 1026 1296 54"; do
    # shellcheck disable=SC2086
    around=$((around + $("$xshot" dark "$f" $a 000000)))
  done
  inside=$("$xshot" dark "$f" 312 54 1296 972 000000)
  paper=$("$xshot" colours-of "$f" 312 54 1296 972 "$parchment")
  echo "$(basename "$f"): black around $around of $((2 * 312 * 1080 + 2 * 1296 * 54)), black inside $inside, parchment colours $paper"
  [ "$around" = $((2 * 312 * 1080 + 2 * 1296 * 54)) ] || fail "$f: not black around the scene"
  [ "$inside" -lt $((1296 * 972 / 20)) ] || fail "$f: the scene rectangle is black"
  # A page: most of the rectangle in the parchment's colours (a rim of the scene shows around
  # it, the ornament and the text add their own); the scene: few of its pixels share them.
  if [ "$paper" -gt $((1296 * 972 * 6 / 10)) ]; then
    page=$((page + 1))
  elif [ "$paper" -lt $((1296 * 972 / 2)) ]; then
    scene=$((scene + 1))
  fi
done
[ "$scene" -gt 0 ] || fail "no screenshot shows the scene"
[ "$page" -gt 0 ] || fail "no screenshot shows a page"
echo "PASS: demo ($scene of the scene, $page of a page)"
