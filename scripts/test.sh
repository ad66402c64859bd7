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
cleanup() { [[ -z "$xvfb_pid" ]] || kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [[ -z "${DISPLAY:-}" ]]; then
  for n in $(seq 90 140); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    break
  done
  for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X${DISPLAY#:} ]] && break; sleep 0.1; done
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
