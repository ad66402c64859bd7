#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# MP3 on every processor: the quality of the joined stream (topDecoder with one LAME encoder per
# processor, the default) against the single encoder's (-threads 1), at 128 kbit/s and LAME quality
# 6: on the corpus's 10-minute FLV with AAC and on two minutes of tones over pink noise and of
# decaying tones with noise bursts. Its speed and memory: bench/scaling_benchmark.sh.
#
#   bench/parallel_mp3_benchmark.sh [BUILD_DIR]        default: build/release
#
# Environment: KESTO_BENCH_CACHE (corpus folder, as bench/tools_benchmark.sh). Needs ffmpeg and
# mp3val (scripts/setup.sh --test) and the mp3_join_snr program (built here when missing).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build/release}
decoder="$build_dir/program/topDecoder"
snr="$build_dir/bench/mp3_join_snr"

[[ -x "$decoder" ]] || { echo "no topDecoder at $decoder (build first: scripts/build.sh release)" >&2; exit 2; }
for tool in ffmpeg mp3val; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup.sh --test)" >&2; exit 2; }
done
[[ -x "$snr" ]] || cmake --build "$build_dir" --target mp3_join_snr >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

KESTO_BENCH_SOURCES=flv-aac.flv source bench/corpus.sh
source="$cache/flv-aac.flv"

echo "topDecoder: $decoder; $(nproc) processors; load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "quality of the joined stream (topDecoder -threads $(nproc) against -threads 1):"
quality() {
  local label=$1 input=$2
  shift 2
  "$decoder" kesto-tool -y -i "$input" "$@" -acodec pcm_f32le "$work/reference.wav" 2>/dev/null
  "$decoder" kesto-tool -y -i "$input" "$@" -acodec libmp3lame -ab 128k -qscale 6 -threads 1 "$work/single.mp3" 2>/dev/null
  "$decoder" kesto-tool -y -i "$input" "$@" -acodec libmp3lame -ab 128k -qscale 6 "$work/joined.mp3" 2>/dev/null
  echo "$label"
  "$snr" "$work/reference.wav" "$work/single.mp3" "$work/joined.mp3" | sed 's/^/  /'
  local errors
  errors=$(ffmpeg -v error -i "$work/joined.mp3" -f null - 2>&1 | wc -l)
  echo "  decoder error lines: $errors; mp3val: $(mp3val "$work/joined.mp3" 2>&1 | grep -c -E 'WARNING|ERROR') complaints"
}
quality "10-min FLV+AAC (a 330 Hz tone)" "$source" -ss 00:00:00 -t 00:10:00 -ac 2 -ar 44100
# Where two encoders' states never meet again, a join's effect is a different but equally good
# encoding from there on, better in some windows and worse in others: several noises show the spread.
for seed in 3 11 17 23 42; do
  ffmpeg -nostdin -v error -y -f lavfi -i "anoisesrc=color=pink:amplitude=0.15:duration=120:seed=$seed" \
    -f lavfi -i "sine=frequency=440:duration=120" -f lavfi -i "sine=frequency=1250:duration=120" \
    -filter_complex "[0][1][2]amix=inputs=3:normalize=0,pan=stereo|c0=c0|c1=0.7*c0" -c:a pcm_s16le "$work/music.wav"
  quality "2 min of tones over pink noise (noise seed $seed)" "$work/music.wav" -ac 2 -ar 44100
done
ffmpeg -nostdin -v error -y -f lavfi -i "aevalsrc=exprs='0.5*sin(2*PI*220*t)*exp(-8*mod(t\,0.5))+0.4*(random(0)-0.5)*exp(-30*mod(t\,0.25))+0.2*sin(2*PI*(300+200*sin(t))*t)':s=44100:d=120" \
  -ac 2 -c:a pcm_s16le "$work/bursts.wav"
quality "2 min of decaying tones and noise bursts" "$work/bursts.wav" -ac 2 -ar 44100
echo
echo "targets: SNR within 0.5 dB of the single encoder's;"
echo "no window around a join below the file's 5th percentile (and none that a join made worse)"
