# Shared by the e2e case scripts (sourced): a scratch folder, the processes a case started
# (ended with it), failing with the program's error output, starting and awaiting the program,
# finding its window and checking a full-screen or preview start. The sourcing script sets $program;
# XCHECK names the checker.
tmp=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -s "$tmp/err" ] && cat "$tmp/err" >&2
  exit 1
}

# What start puts before the program, if the sourcing script sets it (a command and its
# arguments, such as env with options).
launch=()
start() { # arguments of the program; its pid goes into $pid
  "${launch[@]}" "$program" "$@" >"$tmp/out" 2>"$tmp/err" &
  pid=$!
  pids+=("$pid")
}

expect_exit() { # with Status, within Limit tenths of a second (15 s unless told)
  local limit=${2:-150}
  for _ in $(seq "$limit"); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end"
  wait "$pid"
  local rc=$?
  [ "$rc" -eq "$1" ] || fail "exit status $rc, expected $1"
}

expect_exit_0() { # within Limit tenths of a second (15 s unless told)
  expect_exit 0 "$@"
}

find_window() { # the program's viewable window into $win
  win=$("$XCHECK" find-pid "$pid" 15000) || fail "no window of the program"
}

start_full_screen() { # starts the program with /s and checks its window covers the screen
  "$XCHECK" intern-motif || fail "no display"
  start /s
  find_window
  local x y w h
  read -r x y w h _ < <("$XCHECK" geometry "$win")
  [ "$x $y $w $h" = "0 0 1024 768" ] || fail "window at $x,$y size ${w}x${h}, expected the screen"
  local props
  props=$("$XCHECK" props "$win")
  [ "$props" = "above=1 borderless=1" ] || fail "window properties: $props"
}

start_in_preview() { # starts the program with /p inside a 152 x 112 parent made here
  "$XCHECK" parent 152 112 >"$tmp/parent" &
  parent_pid=$!
  pids+=("$parent_pid")
  for _ in $(seq 100); do [ -s "$tmp/parent" ] && break; sleep 0.05; done
  parent=$(cat "$tmp/parent")
  [ -n "$parent" ] || fail "no preview parent"
  start /p "$parent"
  child=$("$XCHECK" wait-child "$parent" 15000) || fail "no child in the preview parent"
  find_window
  [ "$win" = "$child" ] || fail "the child $child of the parent is not the program's window $win"
  local w h up
  read -r _ _ w h up < <("$XCHECK" geometry "$child")
  [ "$w" = 152 ] && [ "$h" = 112 ] || fail "child is ${w}x${h}, expected 152x112"
  [ "$up" = "$parent" ] || fail "child's parent is $up, expected $parent"
}

use_test_home() { # private user folders; $root: the data root, $tmp/app: the application folder
  export XDG_RUNTIME_DIR=$tmp/run XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config
  export HOME=$tmp/home VLSCRSAV_SYSTEM_DIR=$tmp/system
  mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$HOME" "$VLSCRSAV_SYSTEM_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  root="$XDG_DATA_HOME/Hearthplay/Vellicort Screen Saver"
  mkdir -p "$root/dat" "$root/mid" "$tmp/app"
  # The image library the build made (VLS_DATA: its app/, dat/ and mid/ folders).
  cp "$VLS_DATA/app/VLScrSav.kx7" "$tmp/app/"
  prefs="$root/Vellicort Screen Saver.ini"
}

use_trivia_home() { # use_test_home, with the trivia file the build made in $root/dat
  use_test_home
  cp "$VLS_DATA/dat/quizinfo.dat" "$root/dat/"
}

start_saver() { # starts the program with /s on the display; its window into $win
  "$XCHECK" intern-motif || fail "no display"
  start /s
  find_window
}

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
