#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian package into a fresh Debian 12 root and tries it there: apt-get brings its
# dependencies from the Debian mirror this machine's apt uses, kesto-convert converts a file, and
# the desktop program shows its window on an X server of its own. Needs root (mmdebstrap, chroot).
#   scripts/package_test.sh [DEB]      default: the newest build/package/kesto-converter_*.deb
# Set KEEP_ROOT=1 to keep the root (build/package/fresh-root) for a look afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."

deb=${1:-$(ls -t build/package/kesto-converter_*.deb 2>/dev/null | head -n 1)}
[[ -f "$deb" ]] || { echo "no package: run scripts/package.sh first" >&2; exit 2; }
[[ $(id -u) -eq 0 ]] || { echo "run as root: the fresh root is made with mmdebstrap and chroot" >&2; exit 2; }
scripts/setup.sh --package
missing=()
for tool in mmdebstrap:mmdebstrap Xvfb:xvfb xdotool:xdotool ffmpeg:ffmpeg; do
  command -v "${tool%%:*}" >/dev/null || missing+=("${tool#*:}")
done
if ((${#missing[@]})); then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

root=$PWD/build/package/fresh-root
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [[ -z "$xvfb_pid" ]] || kill "$xvfb_pid" 2>/dev/null || true
  for mounted in "$root/tmp/.X11-unix" "$root/dev/pts" "$root/dev" "$root/proc"; do
    if mountpoint -q "$mounted" 2>/dev/null; then umount -l "$mounted"; fi
  done
  # The root is deleted only with nothing of the host mounted in it (the X sockets, /dev).
  if grep -q " $root/" /proc/mounts; then
    echo "left $root in place: something is still mounted in it" >&2
  elif [[ -z "${KEEP_ROOT:-}" ]]; then
    rm -rf --one-file-system "$root"
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# A root with nothing but apt, from the mirrors of this machine's own apt sources.
rm -rf "$root"
source scripts/debian_mirrors.sh
echo "== a fresh Debian 12 root from: ${mirrors[*]}"
mmdebstrap --quiet --variant=apt --mode=root bookworm "$root" "${mirrors[@]}"

echo "== apt-get install ./$(basename "$deb") in it"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
cp "$deb" "$root/tmp/"
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
if ! chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y "/tmp/$(basename "$deb")" \
  >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  exit 1
fi
grep -E '^(Need to get|After this operation)' "$work/install.log" || true
chroot "$root" dpkg -s kesto-converter | grep -E '^(Status|Version):'
for path in /usr/bin/kesto-converter /usr/bin/kesto-convert /usr/lib/kesto-converter/topDecoder \
  /usr/lib/kesto-converter/preview /usr/lib/kesto-converter/Config/config.ini \
  /usr/share/applications/kesto-converter.desktop /usr/share/icons/hicolor/128x128/apps/kesto-converter.png \
  /usr/share/man/man1/kesto-converter.1.gz /usr/share/man/man1/kesto-convert.1.gz \
  /usr/share/bash-completion/completions/kesto-convert; do
  [[ -e "$root$path" ]] || { echo "missing in the installed package: $path" >&2; exit 1; }
done

echo "== kesto-convert converts"
ffmpeg -nostdin -v error -y -f lavfi -i "sine=frequency=440:duration=3" -f lavfi -i "color=c=navy:s=64x48:d=3" \
  -c:v flv1 -c:a libmp3lame -ar 44100 -shortest "$root/tmp/talk show.flv"
chroot "$root" env HOME=/root kesto-convert --dest /tmp/out "/tmp/talk show.flv"
chroot "$root" env HOME=/root kesto-convert --version
mp3=$root/tmp/out/talk\ show.mp3
[[ -s "$mp3" ]] || { echo "no output file" >&2; exit 1; }
duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$mp3")
codec=$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name -of csv=p=0 "$mp3")
echo "output: $codec, $duration s"
[[ "$codec" == mp3 ]] && awk -v d="$duration" 'BEGIN { exit !(d > 2.9 && d < 3.2) }' ||
  { echo "the output is no 3-second MP3" >&2; exit 1; }

echo "== the desktop program shows its window"
display=
for n in $(seq 150 190); do
  [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
  display=$n
  break
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.1; done
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
chroot "$root" install -d -m 700 /run/user/0
chroot "$root" env HOME=/root DISPLAY=":$display" XDG_RUNTIME_DIR=/run/user/0 \
  timeout 60 kesto-converter >"$work/program.log" 2>&1 &
program=$!
found=
for _ in $(seq 100); do
  if DISPLAY=":$display" xdotool search --name '^KESTO FLV to MP3 Converter$' >/dev/null 2>&1; then
    found=1
    break
  fi
  sleep 0.2
done
if [[ -n "$found" ]] && command -v import >/dev/null; then
  import -display ":$display" -window root "$work/window.png" 2>/dev/null && cp "$work/window.png" build/package/installed-window.png
fi
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
[[ -n "$found" ]] || { echo "the window did not show" >&2; cat "$work/program.log" >&2; exit 1; }
echo "window shown (picture: build/package/installed-window.png)"

echo "== apt-get remove"
umount -l "$root/tmp/.X11-unix"
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq --purge kesto-converter >/dev/null 2>&1
[[ ! -e "$root/usr/bin/kesto-converter" && ! -e "$root/usr/lib/kesto-converter" ]] ||
  { echo "files left after removal" >&2; exit 1; }
echo "package test passed"
