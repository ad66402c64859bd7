#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every media type the desktop entry offers the program for is one it converts: for each type a
# small file is made, the desktop's own type database (shared-mime-info, through gio) must give it
# that type, and kesto-convert must turn it into an MP3 that decodes cleanly.
#   desktop_mime_test.sh SOURCE_DIR PROGRAM_DIR
set -euo pipefail
source_dir=$1
program=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

desktop=$source_dir/resources/kesto-converter.desktop.in
IFS=';' read -r -a offered <<<"$(sed -n 's/^MimeType=//p' "$desktop")"

# Types listed although no file of them can be made here; each with the reason.
declare -A not_made=(
  [audio/amr]="Debian's ffmpeg has no AMR encoder"
  [audio/x-ape]="no Monkey's Audio encoder"
  [audio/x-musepack]="no Musepack encoder"
  [video/x-ogm+ogg]="no OGM muxer"
  [audio/opus]="not in shared-mime-info (its Ogg files are audio/x-opus+ogg); kept for programs that use it"
  [audio/webm]="shared-mime-info gives a WebM file of audio only the type video/webm"
)

# name|ffmpeg output options; names ending in "v." carry a picture stream as well.
recipes=(
  "a.mp3|-c:a libmp3lame" "a.mp2|-c:a mp2" "a.m4a|-c:a aac" "a.aac|-c:a aac" "a.ac3|-c:a ac3"
  "a.dts|-strict -2 -c:a dca" "a.ogg|-c:a libvorbis" "a.opus|-c:a libopus" "a.flac|-c:a flac"
  "a.wav|-c:a pcm_s16le" "a.aiff|-c:a pcm_s16be" "a.au|-c:a pcm_s16be" "a.wma|-c:a wmav2"
  "a.mka|-c:a libvorbis" "a.wv|-c:a wavpack" "a.tta|-c:a tta" "a.gsm|-ar 8000 -ac 1 -c:a libgsm"
  "a.ra|-c:a ac3 -f rm"
  "v.flv|" "v.mp4|" "v.m4v|-f mp4" "v.mov|" "v.avi|" "v.mkv|" "v.mk3d|-f matroska"
  "v.webm|-c:v libvpx -c:a libopus" "v.mpg|-r 25" "v.ts|" "v.3gp|-c:v h263 -c:a aac -ar 16000 -ac 1"
  "v.3g2|-c:v h263 -c:a aac -ar 16000 -ac 1" "v.ogv|-c:v libtheora -c:a libvorbis"
  "v.wmv|-c:v wmv2 -c:a wmav2" "v.asf|-c:v wmv2 -c:a wmav2"
  "v.dv|-s 720x576 -r 25 -pix_fmt yuv420p -c:v dvvideo -ac 2 -c:a pcm_s16le"
  "v.mxf|-r 25 -c:v mpeg2video -c:a pcm_s16le" "v.rm|-c:v rv10 -c:a ac3"
)

# A type's own name, through the aliases of the type database.
canonical() { awk -v type="$1" '$1 == type { print $2; found = 1 } END { if (!found) print type }' \
  /usr/share/mime/aliases; }
# The type and every type it is a kind of.
lineage() {
  local type
  type=$(canonical "$1")
  echo "$type"
  awk -v type="$type" '$1 == type { print $2 }' /usr/share/mime/subclasses | while read -r parent; do
    lineage "$parent"
  done
}

declare -A made=()
mkdir -p "$scratch/media" "$scratch/out" "$scratch/home"
for recipe in "${recipes[@]}"; do
  name=${recipe%%|*}
  read -r -a options <<<"${recipe#*|}"
  inputs=(-f lavfi -i "sine=frequency=440:duration=2:sample_rate=48000")
  [[ $name == v.* ]] && inputs=(-f lavfi -i "testsrc=size=176x144:rate=10:duration=2" "${inputs[@]}")
  if ! ffmpeg -nostdin -v error -y "${inputs[@]}" -shortest "${options[@]}" "$scratch/media/$name" 2>"$scratch/ffmpeg.err"; then
    fail "making $name: $(cat "$scratch/ffmpeg.err")"
    continue
  fi
  type=$(gio info -a standard::content-type "$scratch/media/$name" | sed -n 's/^ *standard::content-type: //p')
  for kind in $(lineage "$type"); do made[$kind]=$name; done

  # The default profile: MP3. A file of a type that is offered must convert.
  if ! HOME=$scratch/home "$program/kesto-convert" --dest "$scratch/out" --output "${name/./-}" \
      "$scratch/media/$name" </dev/null >"$scratch/convert.log" 2>&1; then
    fail "kesto-convert $name ($type): $(tail -3 "$scratch/convert.log")"
    continue
  fi
  output=$scratch/out/${name/./-}.mp3
  errors=$(ffmpeg -nostdin -v error -i "$output" -f null - 2>&1) || errors="ffmpeg failed: $errors"
  [[ -z "$errors" ]] || fail "$name converted to an MP3 that does not decode cleanly: $errors"
  seconds=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$output")
  awk -v s="$seconds" 'BEGIN { exit !(s > 1.5 && s < 2.5) }' || fail "$name converted to $seconds s of 2"
  echo "ok: $name ($type) converts"
done

for type in "${offered[@]}"; do
  [[ -n $type ]] || continue
  if [[ -n ${not_made[$type]:-} ]]; then
    echo "not made here: $type (${not_made[$type]})"
  elif [[ -n ${made[$(canonical "$type")]:-} ]]; then
    echo "ok: $type is offered and converts (${made[$(canonical "$type")]})"
  else
    fail "$type is offered, but no file of that type was made and converted"
  fi
done

if ((failures)); then
  echo "$failures failed"
  exit 1
fi
echo "desktop media types: all checks passed"
