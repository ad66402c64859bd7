#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the program on a Wayland desktop set up as a user session sets one up: weston with XWayland,
# and the program started with QT_QPA_PLATFORM=wayland, as many Plasma users have it. For checking
# by hand, not run by CI. Needs Debian's weston and xwayland (apt-get install weston xwayland).
#   scripts/weston_session.sh [source files...]
# Weston opens in a window of the desktop it is started from (Wayland or X11), or takes the screen
# when started from a text console.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in weston Xwayland; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed: apt-get install weston xwayland" >&2
    exit 1
  fi
done
program=$PWD/build/release/program/kesto-converter
[[ -x $program ]] || scripts/build.sh release

work=$(mktemp -d)
weston_pid=
cleanup() {
  if [[ -n $weston_pid ]]; then
    kill "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

if [[ -z ${XDG_RUNTIME_DIR:-} || ! -d $XDG_RUNTIME_DIR ]]; then
  export XDG_RUNTIME_DIR=$work/run
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
fi
if [[ -n ${WAYLAND_DISPLAY:-} ]]; then
  backend=wayland-backend.so
elif [[ -n ${DISPLAY:-} ]]; then
  backend=x11-backend.so
else
  backend=drm-backend.so
fi
socket=kesto-weston-$$
weston --backend="$backend" --xwayland --socket="$socket" --width=1280 --height=800 \
  --log="$work/weston.log" &
weston_pid=$!

# Weston's XWayland listens on an X display of its own, named in its log.
display=
for _ in $(seq 1 300); do
  display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" 2>/dev/null | head -n 1)
  [[ -n $display ]] && break
  if ! kill -0 "$weston_pid" 2>/dev/null; then
    cat "$work/weston.log" >&2 || true
    echo "weston did not start" >&2
    exit 1
  fi
  sleep 0.1
done
if [[ -z $display ]]; then
  cat "$work/weston.log" >&2 || true
  echo "weston offers no XWayland display" >&2
  exit 1
fi

cat <<EOF
weston runs on $socket with XWayland on $display. Check by hand:
 1. Drag the window by its title and by its background: it follows the mouse.
 2. Add a file and press Play: the picture plays inside the preview panel, and no black rectangle
    stands at the top left corner of weston's screen meanwhile.
 3. The program was started with QT_QPA_PLATFORM=wayland: it runs on X11 all the same, so Play plays.
Close the program to end the session.
EOF
WAYLAND_DISPLAY=$socket DISPLAY=$display QT_QPA_PLATFORM=wayland "$program" "$@" || true
