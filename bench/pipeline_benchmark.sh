#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Whole-pipeline figure: kesto-convert (probe, job records, batch of topDecoder runs) on the
# benchmark corpus, against the ffmpeg program doing the same job (the same files to MP3, stereo, 44100 Hz,
# 128 kbit/s, one after the other). Both run side by side in one go, alternating, because times on
# these machines drift; compare the ratios, not the seconds of different runs.
#
#   bench/pipeline_benchmark.sh [PROGRAM_FOLDER] [ROUNDS]
#
# PROGRAM_FOLDER defaults to build/release/program; ROUNDS (default 3) runs of each, medians shown.
# The corpus is bench/corpus.sh's, shared with bench/tools_benchmark.sh: FLV with MP3, FLV with
# AAC, an hour-long mono FLV, an MP4.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/release/program}
rounds=${2:-3}
program=$(cd "$program" && pwd)
[[ -x $program/kesto-convert && -x $program/topDecoder ]] || { echo "no kesto-convert/topDecoder in $program" >&2; exit 2; }
for tool in ffmpeg ffprobe /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup.sh --test)" >&2; exit 2; }
done

work=$(mktemp -d /tmp/kesto-pipeline-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"

source bench/corpus.sh

files=("$cache"/flv-mp3.flv "$cache"/flv-aac.flv "$cache"/hour-mono.flv "$cache"/clip.mp4)
audio_seconds=$(for f in "${files[@]}"; do ffprobe -v error -show_entries format=duration -of csv=p=0 "$f"; done |
  awk '{s += $1} END {printf "%.0f", s}')

# One measured run: wall seconds, CPU seconds (user + system, children included), peak resident
# memory of the largest process in kB.
measure() {
  local out=$1; shift
  /usr/bin/time -f "%e %U %S %M" -o "$out" "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
}

run_kesto() {
  local dest=$work/out-kesto; rm -rf "$dest"; mkdir -p "$dest"
  HOME=$work/home XDG_CONFIG_HOME=$work/home/.config measure "$1" "$program/kesto-convert" --dest "$dest" "${files[@]}"
}

run_ffmpeg() {
  local dest=$work/out-ffmpeg; rm -rf "$dest"; mkdir -p "$dest"
  # The same job in one command per file, like the batch: audio only, MP3 stereo 44100 Hz 128 kbit/s.
  measure "$1" bash -c 'dest=$1; shift; for f; do n=${f##*/}; ffmpeg -nostdin -v error -y -i "$f" -vn \
    -c:a libmp3lame -ac 2 -ar 44100 -b:a 128k "$dest/${n%.*}.mp3" || exit 1; done' _ "$dest" "${files[@]}"
}

for ((i = 1; i <= rounds; i++)); do
  echo "round $i of $rounds ..." >&2
  if ((i % 2)); then run_kesto "$work/kesto.$i"; run_ffmpeg "$work/ffmpeg.$i"
  else run_ffmpeg "$work/ffmpeg.$i"; run_kesto "$work/kesto.$i"; fi
done

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
column_of() { for f in "$work/$1".*; do awk -v c="$2" '{print (c == "cpu") ? $2 + $3 : (c == "wall") ? $1 : $4}' "$f"; done | median; }

kw=$(column_of kesto wall) kc=$(column_of kesto cpu) km=$(column_of kesto mem)
fw=$(column_of ffmpeg wall) fc=$(column_of ffmpeg cpu) fm=$(column_of ffmpeg mem)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

echo
echo "corpus: ${#files[@]} files, ${audio_seconds} s of audio; medians of $rounds rounds; $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '| %-44s | %8s | %8s | %14s |\n' "run" "wall s" "CPU s" "peak RSS MiB"
printf '|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..46})" "----------" "----------" "----------------"
printf '| %-44s | %8.2f | %8.2f | %14.1f |\n' "kesto-convert (4 probes + 4 topDecoder runs)" "$kw" "$kc" "$(awk -v m="$km" 'BEGIN {print m / 1024}')"
printf '| %-44s | %8.2f | %8.2f | %14.1f |\n' "ffmpeg CLI (4 runs)" "$fw" "$fc" "$(awk -v m="$fm" 'BEGIN {print m / 1024}')"
printf '| %-44s | %8s | %8s | %14s |\n' "ratio kesto-convert / ffmpeg" "$(ratio "$kw" "$fw")" "$(ratio "$kc" "$fc")" "$(ratio "$km" "$fm")"
echo "realtime factor: kesto-convert $(ratio "$audio_seconds" "$kw")x, ffmpeg $(ratio "$audio_seconds" "$fw")x"
