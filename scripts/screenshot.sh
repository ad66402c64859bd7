#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes docs/screenshots/main-window.png: the built program on a private X server, with a home
# folder of its own. Needs xvfb, xdotool and imagemagick (scripts/setup.sh --test installs them).
#   scripts/screenshot.sh [program] [output]
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/release/program/kesto-converter}
output=${2:-docs/screenshots/main-window.png}

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
  [[ -z "$program_pid" ]] || kill "$program_pid" 2>/dev/null || true
  [[ -z "$xvfb_pid" ]] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

mkdir -p "$work/home/anna" "$work/run"
chmod 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb \
  DBUS_SESSION_BUS_ADDRESS="unix:path=$work/run/no-bus"
if [[ $(id -u) -eq 0 ]] && unshare --mount --propagation private true 2>/dev/null; then
  # The program sees the temporary home folder as /home/anna, as on a user's machine.
  unshare --mount --propagation private sh -c \
    'mount --bind "$1" /home && HOME=/home/anna exec "$2"' sh "$work/home" "$(realpath "$program")" &
else
  HOME="$work/home/anna" "$program" &
fi
program_pid=$!

window=
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --name '^KESTO FLV to MP3 Converter$' 2>/dev/null | head -n1 || true)
  [[ -n "$window" ]] && break
  sleep 0.1
done
[[ -n "$window" ]] || { echo "the main window did not show" >&2; exit 1; }
sleep 1
mkdir -p "$(dirname "$output")"
import -window "$window" "$work/shot.png"
# The window's outline is rounded; outside it the picture is transparent.
size=$(identify -format '%wx%h' "$work/shot.png")
convert "$work/shot.png" \( -size "$size" xc:none -fill white \
  -draw "roundrectangle 0,0 $(( ${size%x*} - 1 )),$(( ${size#*x} - 1 )) 7,7" \) \
  -compose DstIn -composite "$output"
echo "wrote $output ($size)"
