#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the program and a sanitizer build, and runs every test.
# Starts its own X server when there is no display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test
scripts/build.sh release
scripts/build.sh asan

xvfb_pid=
scratch=$(mktemp -d)
cleanup() { [[ -z "$xvfb_pid" ]] || kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$scratch"; }
trap cleanup EXIT
if [[ -z "${DISPLAY:-}" ]]; then
  # Xvfb picks a free display itself and writes its number once it takes connections; the read
  # waits for that however busy the machine is, and ends with nothing if the server dies first.
  mkfifo "$scratch/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  display=
  read -r display <"$scratch/display" || true
  if [[ -z "$display" ]]; then
    echo "the X server (Xvfb) did not start" >&2
    exit 1
  fi
  export DISPLAY=":$display"
fi
export QT_QPA_PLATFORM=xcb

status=0
echo "== tests (release build)"
ctest --test-dir build/release --output-on-failure -j 2 -LE '^gui$' || status=1
echo "== window tests (release build), one at a time: they share the X server and its keyboard focus"
ctest --test-dir build/release --output-on-failure -L '^gui$' || status=1
echo "== tests without a display (address and undefined-behaviour sanitizers)"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/asan --output-on-failure -j 2 -L nogui || status=1
exit $status
