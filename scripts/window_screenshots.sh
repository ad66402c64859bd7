#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes docs/screenshots/main-window-{empty,jobs,converting,done}.png: the built program on a private
# X server with a home folder of its own, driven like a user drives it (Add, the open dialog, a click
# on a job, Start). The sources are made with the ffmpeg program. Needs xvfb, xdotool, imagemagick.
#   scripts/window_screenshots.sh [program folder] [output folder]
# With SCREENSHOT_LANG set (de_DE.UTF-8), the program runs in that language (LANG) and the pictures
# are main-window-NAME-de.png.
set -euo pipefail
cd "$(dirname "$0")/.."
program_folder=$(realpath "${1:-build/release/program}")
output=${2:-docs/screenshots}
program=$program_folder/kesto-converter
suffix=
if [[ -n "${SCREENSHOT_LANG:-}" ]]; then
  export LANG=$SCREENSHOT_LANG
  unset LANGUAGE LC_ALL LC_MESSAGES
  suffix=-${SCREENSHOT_LANG%%_*}
fi

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
  [[ -z "$program_pid" ]] || kill "$program_pid" 2>/dev/null || true
  [[ -z "$xvfb_pid" ]] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

user_home=/home/anna
mkdir -p "$work/home/anna/Videos" "$work/run"
chmod 700 "$work/run"
videos=$work/home/anna/Videos
sources=("Morning show.flv:150:330" "Live in Lisbon.flv:600:440" "Interview.flv:300:550"
         "Guitar lesson 12.flv:240:262" "Holiday 2019.flv:180:392")
names=()
for entry in "${sources[@]}"; do
  IFS=: read -r name seconds tone <<<"$entry"
  names+=("$name")
  ffmpeg -nostdin -v error -y -f lavfi -i "sine=frequency=$tone:duration=$seconds" \
    -f lavfi -i "testsrc=size=160x120:rate=5:duration=$seconds" -c:v flv1 -b:v 40k \
    -c:a libmp3lame -b:a 128k -ar 44100 -ac 2 -shortest "$videos/$name"
done

exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb \
  DBUS_SESSION_BUS_ADDRESS="unix:path=$work/run/no-bus"
if [[ $(id -u) -eq 0 ]] && unshare --mount --propagation private true 2>/dev/null; then
  # The program sees the temporary home folder as /home/anna, as on a user's machine.
  unshare --mount --propagation private sh -c \
    'mount --bind "$1" /home && HOME=/home/anna exec "$2"' sh "$work/home" "$program" &
  seen_home=$user_home
else
  HOME="$work/home/anna" "$program" &
  seen_home=$work/home/anna
fi
program_pid=$!

window=
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --name '^KESTO FLV to MP3 Converter$' 2>/dev/null | head -n1 || true)
  [[ -n "$window" ]] && break
  sleep 0.1
done
[[ -n "$window" ]] || { echo "the main window did not show" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; }

mkdir -p "$output"
shoot() {
  sleep 0.7
  import -window "$window" "$work/shot.png"
  # The window's outline is rounded; outside it the picture is transparent.
  local size
  size=$(identify -format '%wx%h' "$work/shot.png")
  convert "$work/shot.png" \( -size "$size" xc:none -fill white \
    -draw "roundrectangle 0,0 $(( ${size%x*} - 1 )),$(( ${size#*x} - 1 )) 7,7" \) \
    -compose DstIn -composite "$output/main-window-$1$suffix.png"
  echo "wrote $output/main-window-$1$suffix.png"
}

shoot empty

# Add: the open dialog takes the folder, then the files.
click 43 72
dialog=
for _ in $(seq 100); do
  dialog=$(xdotool search --onlyvisible --pid "$program_pid" '' 2>/dev/null | grep -vx "$window" | tail -n1 || true)
  [[ -n "$dialog" ]] && break
  sleep 0.1
done
[[ -n "$dialog" ]] || { echo "the open dialog did not show" >&2; exit 1; }
sleep 0.5
eval "$(xdotool getwindowgeometry --shell --prefix D "$dialog")"  # DX, DY, DWIDTH, DHEIGHT
xdotool mousemove $((DX + DWIDTH / 2)) $((DY + DHEIGHT / 2))
xdotool type --delay 5 "$seen_home/Videos/"
xdotool key Return
sleep 0.5
chosen=
for name in "${names[@]}"; do chosen+="\"$name\" "; done
xdotool type --delay 5 "$chosen"
xdotool key Return

# The probes run; then a click on the first job shows it in the preview area.
for _ in $(seq 300); do
  [[ -z "$(xdotool search --onlyvisible --pid "$program_pid" '' 2>/dev/null | grep -vx "$window" || true)" ]] && break
  sleep 0.1
done
sleep 2
click 60 156
shoot jobs

# Start; the second job is converting once its file appears.
click 697 501
second="$work/home/anna/KESTO/${names[1]%.flv}.mp3"
for _ in $(seq 600); do [[ -e "$second" ]] && break; sleep 0.1; done
sleep 2.5
shoot converting

last="$work/home/anna/KESTO/${names[-1]%.flv}.mp3"
for _ in $(seq 1200); do
  [[ -e "$last" ]] && ! pgrep -f "^$program_folder/topDecoder" >/dev/null && break
  sleep 0.25
done
sleep 1
shoot done
