#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# MP3 on every processor: topDecoder (one LAME encoder per processor, the default) against the ffmpeg
# program and against topDecoder -threads 1, side by side in one run, on the corpus's 10-minute FLV
# with AAC (so every command decodes and encodes) to MP3 at 128 kbit/s and LAME quality 6. Then the
# quality of the joined stream against the single encoder's: on that FLV and on two minutes of tones
# over pink noise.
#
#   bench/parallel_mp3_benchmark.sh [BUILD_DIR]        default: build/release
#
# Environment: KESTO_BENCH_CACHE (corpus folder, as bench/tools_benchmark.sh), KESTO_BENCH_RUNS
# (runs of each command, default 5). Needs ffmpeg and /usr/bin/time (scripts/setup.sh --test) and
# the mp3_join_snr program (built here when missing).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build/release}
decoder="$build_dir/program/topDecoder"
snr="$build_dir/bench/mp3_join_snr"
runs=${KESTO_BENCH_RUNS:-5}

[[ -x "$decoder" ]] || { echo "no topDecoder at $decoder (build first: scripts/build.sh release)" >&2; exit 2; }
for tool in ffmpeg /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup.sh --test)" >&2; exit 2; }
done
[[ -x "$snr" ]] || cmake --build "$build_dir" --target mp3_join_snr >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

KESTO_BENCH_SOURCES=flv-aac.flv source bench/corpus.sh
source="$cache/flv-aac.flv"

source bench/measure.sh

# A and B in turn (A B A B ...); the wall ratio is taken pair by pair, so that the machine's drift
# hits both alike, and its median printed.
compare() {
  local label=$1 a=$2 b=$3
  : >"$work/a.txt"; : >"$work/b.txt"; : >"$work/r.txt"
  measure bash -c "$a" >/dev/null; measure bash -c "$b" >/dev/null  # warm-up
  for ((i = 0; i < runs; i++)); do
    local ra rb
    ra=$(measure bash -c "$a"); rb=$(measure bash -c "$b")
    echo "$ra" >>"$work/a.txt"; echo "$rb" >>"$work/b.txt"
    awk -v a="${ra%% *}" -v b="${rb%% *}" 'BEGIN { printf "%.3f\n", (b > 0 ? a / b : 0) }' >>"$work/r.txt"
  done
  local column
  for column in 1 2 3; do
    eval "a$column=\$(cut -d' ' -f$column \"\$work/a.txt\" | median)"
    eval "b$column=\$(cut -d' ' -f$column \"\$work/b.txt\" | median)"
  done
  awk -v l="$label" -v a1="$a1" -v a2="$a2" -v a3="$a3" -v b1="$b1" -v b2="$b2" -v b3="$b3" -v r="$(median <"$work/r.txt")" \
    -v lo="$(sort -n "$work/r.txt" | head -1)" -v hi="$(sort -n "$work/r.txt" | tail -1)" 'BEGIN {
    printf "%-40s %7.2f %7.2f %6.1f | %7.2f %7.2f %6.1f | %6.3f (%s .. %s)\n", l, a1, a2, a3 / 1024, b1, b2, b3 / 1024, r, lo, hi }'
}

settings="-ss 00:00:00 -t 00:10:00 -acodec libmp3lame -ac 2 -ar 44100 -ab 128k -qscale 6 -vol 100"
ours="'$decoder' kesto-tool -y -i '$source' $settings"
theirs="ffmpeg -nostdin -y -t 00:10:00 -i '$source' -map 0:a:0 -vn -c:a libmp3lame -ac 2 -ar 44100 -b:a 128k -compression_level 6 '$work/ffmpeg.mp3'"

echo "topDecoder: $decoder; $(ffmpeg -version | head -1 | cut -d' ' -f1-3); $(nproc) processors"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); medians of $runs runs, A and B alternating"
printf '\n%-40s %7s %7s %6s | %7s %7s %6s | %s\n' "10-min FLV+AAC -> MP3 128k, q 6" "wall s" "cpu s" "MB" "wall s" "cpu s" "MB" "wall ratio A/B (min .. max)"
compare "A: topDecoder, B: ffmpeg" "$ours '$work/a.mp3'" "$theirs"
compare "A: topDecoder, B: topDecoder -threads 1" "$ours '$work/a.mp3'" "$ours -threads 1 '$work/b.mp3'"
compare "A: -threads 2, B: -threads 1" "$ours -threads 2 '$work/a.mp3'" "$ours -threads 1 '$work/b.mp3'"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

echo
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
echo "targets: wall ratio to ffmpeg <= 0.55, to -threads 1 <= 0.6; SNR within 0.5 dB of the single encoder's;"
echo "no window around a join below the file's 5th percentile (and none that a join made worse)"
