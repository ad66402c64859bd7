#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# kesto-convert with one file at a time (-j 1) against its default (as many at once as it has
# processors), side by side: a batch of three-minute Flash videos to MP3 and to M4A (AAC), and one
# long file to MP3. Prints wall time and files per minute; run it on the whole machine and with
# `taskset -c 0,1` in front for two processors.
#   bench/simultaneous_benchmark.sh [PROGRAM_DIR] [FILES] [LONG_MINUTES]   default build/release/program, 40, 60
# The sources (mono MP3 at 64 kbit/s, 22050 Hz, and a small Sorenson video, so that both outputs
# are re-encoded) are made once in $cache/simultaneous.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/release/program}")
count=${2:-40}
long_minutes=${3:-60}
cache=${KESTO_BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kesto-bench}
corpus="$cache/simultaneous"
mkdir -p "$corpus"

make_source() {  # name seconds frequency
  [[ -s "$corpus/$1" ]] && return
  echo "making $1 ..." >&2
  ffmpeg -nostdin -v error -y -f lavfi -i "sine=frequency=$3:duration=$2" \
    -f lavfi -i "testsrc=size=160x120:rate=5:duration=$2" -ac 1 -ar 22050 -c:a libmp3lame -b:a 64k \
    -c:v flv1 -b:v 100k "$corpus/$1.part.flv"
  mv "$corpus/$1.part.flv" "$corpus/$1"
}
make_source talk.flv 180 300
make_source "long-$long_minutes.flv" $((long_minutes * 60)) 220
sources=()
for ((i = 1; i <= count; i++)); do
  name=$(printf 'talk-%03d.flv' "$i")
  [[ -e "$corpus/$name" ]] || ln -s talk.flv "$corpus/$name"
  sources+=("$corpus/$name")
done

# The runs keep their profiles and history away from the user's own; an M4A profile of their own.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CACHE_HOME="$work/cache"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CACHE_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
"$program/kesto-convert" --list-profiles >/dev/null
profiles=$(find "$HOME" -type d -name profile | head -n 1)
cat >>"$profiles/userprofile.ini" <<'INI'
[M4A - AAC(*.m4a)]
AudioCodec=aac
AC=2 Channels Stereo
ASR=44100 Hz
ABRH=192 kbps
ABRN=128 kbps
ABRL=96 kbps
INI
"$program/kesto-convert" --list-profiles | grep -q 'M4A - AAC' || { echo "the M4A profile is not listed" >&2; exit 1; }

processors=$(nproc)
echo "kesto-convert on $processors processors; load before: $(cut -d' ' -f1-3 /proc/loadavg)"
run() {  # label profile jobs files...
  local label=$1 profile=$2 jobs=$3
  shift 3
  local out="$work/out"
  rm -rf "$out"
  mkdir -p "$out"
  local options=(--profile "$profile" --dest "$out")
  [[ $jobs == default ]] || options+=(-j "$jobs")
  local start end made
  start=$(date +%s.%N)
  "$program/kesto-convert" "${options[@]}" "$@" >/dev/null
  end=$(date +%s.%N)
  made=$(find "$out" -type f -size +0 | wc -l)
  awk -v l="$label" -v j="$jobs" -v n="$made" -v s="$start" -v e="$end" \
    'BEGIN { printf "%-26s -j %-7s %3d files in %7.1f s, %6.1f files per minute\n", l, j, n, e - s, n * 60 / (e - s) }'
}
for jobs in 1 default; do
  run "$count x 3 min to MP3" "MP3 - MPEG Layer-3(*.mp3)" "$jobs" "${sources[@]}"
done
for jobs in 1 default; do
  run "$count x 3 min to M4A (AAC)" "M4A - AAC(*.m4a)" "$jobs" "${sources[@]}"
done
for jobs in 1 default; do
  run "1 x $long_minutes min to MP3" "MP3 - MPEG Layer-3(*.mp3)" "$jobs" "$corpus/long-$long_minutes.flv"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
