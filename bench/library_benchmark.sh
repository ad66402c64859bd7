#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A library of many files converted by kesto-convert under GNU parallel, one run per file, with one
# and with two runs at a time; prints files per minute for each.
#   bench/library_benchmark.sh [PROGRAM_DIR] [FILES]      default build/release/program, 24 files
# The sources (three minutes each: MP3 audio and a small Sorenson video, as downloaded Flash video
# usually is) are made once in $cache/library.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/release/program}")
count=${2:-24}
cache=${KESTO_BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kesto-bench}
library="$cache/library"
mkdir -p "$library"
command -v parallel >/dev/null || { echo "GNU parallel is missing (scripts/setup.sh --test)" >&2; exit 2; }

for ((i = 1; i <= count; i++)); do
  name=$(printf 'talk-%03d.flv' "$i")
  [[ -s "$library/$name" ]] && continue
  echo "making $name ..." >&2
  ffmpeg -nostdin -v error -y -f lavfi -i "sine=frequency=$((200 + 10 * i)):duration=180" \
    -f lavfi -i "testsrc=size=320x240:rate=15:duration=180" -ac 2 -c:a libmp3lame -b:a 128k \
    -c:v flv1 -b:v 300k "$library/$name.part.flv"
  mv "$library/$name.part.flv" "$library/$name"
done
sources=()
for ((i = 1; i <= count; i++)); do sources+=("$library/$(printf 'talk-%03d.flv' "$i")"); done

# The runs keep their profiles and history away from the user's own.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CACHE_HOME="$work/cache"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CACHE_HOME"
chmod 700 "$XDG_RUNTIME_DIR"

echo "$count files of 3 minutes, on $(nproc) cores; load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for jobs in 1 2; do
  out="$work/out-$jobs"
  mkdir -p "$out"
  start=$(date +%s.%N)
  parallel --will-cite -j "$jobs" "$program/kesto-convert" --dest "$out" {} ::: "${sources[@]}" >/dev/null
  end=$(date +%s.%N)
  made=$(find "$out" -name '*.mp3' -size +0 | wc -l)
  awk -v j="$jobs" -v n="$made" -v s="$start" -v e="$end" \
    'BEGIN { printf "-j %d: %d files in %.1f s, %.1f files per minute\n", j, n, e - s, n * 60 / (e - s) }'
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
