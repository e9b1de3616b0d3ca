#!/usr/bin/env bash
# SDL and Xlib belong to the real backend: no other source file of the program includes them.
# Usage: only-backend-includes-sdl.sh SOURCE_ROOT
set -u
src=$1/src
found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL[^>"]*|X11/[^>"]*)[>"]' \
  "$src" --include='*.h' --include='*.cpp' | grep -v "^$src/platform/backend/sdl/")
if [ -n "$found" ]; then
  echo "FAIL: SDL or Xlib included outside the real backend:" >&2
  echo "$found" >&2
  exit 1
fi
echo "PASS: only the real backend includes SDL or Xlib"
