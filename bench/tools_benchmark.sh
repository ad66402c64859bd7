#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# topDecoder against the ffmpeg command-line program doing the same jobs (same encoder, bit rate,
# sample rate, channels, volume and span), and topDecoder's probe against ffprobe, side by side in
# one run. Prints the median wall time, CPU time (user + system) and peak memory of each and their
# ratio.
#
#   bench/tools_benchmark.sh [PROGRAM_DIR]        default: build/release/program
#
# Environment: KESTO_BENCH_CACHE (corpus folder, default ~/.cache/kesto-bench), KESTO_BENCH_RUNS
# (runs of each conversion, default 3), KESTO_BENCH_PROBES (runs of each probe, default 15),
# KESTO_BENCH_ONLY=copy (only the copy against the re-encoding, the first table).
# Needs ffmpeg, ffprobe and /usr/bin/time (scripts/setup.sh --test installs them).
set -euo pipefail
cd "$(dirname "$0")/.."

program_dir=${1:-build/release/program}
decoder="$program_dir/topDecoder"
runs=${KESTO_BENCH_RUNS:-3}
probes=${KESTO_BENCH_PROBES:-15}

[[ -x "$decoder" ]] || { echo "no topDecoder at $decoder (build first: scripts/build.sh release)" >&2; exit 2; }
for tool in ffmpeg ffprobe /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup.sh --test)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source bench/corpus.sh

# --- measuring -----------------------------------------------------------------------------------
source bench/measure.sh

# Runs A and B in turn (A B A B ...) so that drift of the machine's speed hits both alike.
compare() {
  local label=$1 count=$2 a=$3 b=$4
  : >"$work/a.txt"; : >"$work/b.txt"
  for ((i = 0; i < count; i++)); do
    measure bash -c "$a" >>"$work/a.txt"
    measure bash -c "$b" >>"$work/b.txt"
  done
  local aw ac am bw bc bm
  aw=$(cut -d' ' -f1 "$work/a.txt" | median); ac=$(cut -d' ' -f2 "$work/a.txt" | median); am=$(cut -d' ' -f3 "$work/a.txt" | median)
  bw=$(cut -d' ' -f1 "$work/b.txt" | median); bc=$(cut -d' ' -f2 "$work/b.txt" | median); bm=$(cut -d' ' -f3 "$work/b.txt" | median)
  awk -v l="$label" -v aw="$aw" -v ac="$ac" -v am="$am" -v bw="$bw" -v bc="$bc" -v bm="$bm" 'BEGIN {
    printf "%-34s %8.3f %8.3f %7.1f | %8.3f %8.3f %7.1f | %6.3f %6.3f\n", l, aw, ac, am / 1024, bw, bc, bm / 1024,
      (bw > 0 ? aw / bw : 0), (bc > 0 ? ac / bc : 0) }'
}

header() {
  printf '\n%-34s %8s %8s %7s | %8s %8s %7s | %6s %6s\n' "$1" "wall s" "cpu s" "peak MB" "wall s" "cpu s" "peak MB" "wall" "cpu"
  printf '%-34s %26s | %26s | %13s\n' "" "$2" "$3" "ratio A/B"
}

echo "topDecoder: $decoder ($(ldd "$decoder" | wc -l) shared libraries); ffmpeg: $(ffmpeg -version | head -1 | cut -d' ' -f1-3)"
echo "medians of $runs conversion runs and $probes probe runs, A and B alternating; $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg)"

# --- copying: audio that already is what the default profile asks for, copied and re-encoded -------
header "copy (default profile's settings)" "A: topDecoder" "B: -copy never"
decoded_length() {
  ffmpeg -nostdin -v error -i "$1" -f s16le -ac 2 -ar 44100 - | wc -c | awk '{ printf "%.3f", $1 / 4 / 44100 }'
}
settings="-ss 00:00:00 -t 00:10:00 -acodec libmp3lame -ac 2 -ar 44100 -ab 128k -qscale 6 -vol 100"
compare "FLV+MP3 10 min -> MP3 128k" "$runs" "'$decoder' kesto-tool -y -i '$cache/flv-mp3.flv' $settings '$work/copied.mp3'" \
  "'$decoder' kesto-tool -y -i '$cache/flv-mp3.flv' $settings -copy never '$work/reencoded.mp3'"
printf '%-34s decoded %s s | %s s\n' "" "$(decoded_length "$work/copied.mp3")" "$(decoded_length "$work/reencoded.mp3")"
if [[ ${KESTO_BENCH_ONLY:-} == copy ]]; then
  echo; echo "target: copy wall ratio <= 0.05"; exit 0
fi

# --- conversions: the converter program's command line, and ffmpeg doing the same job -------------
# topDecoder re-encodes here (-copy never) as ffmpeg does: the same work on both sides.
header "conversion" "A: topDecoder" "B: ffmpeg"
job() {
  local label=$1 source=$2 out=$3 codec=$4 channels=$5 rate=$6 bitrate=$7 volume=$8 start=$9 length=${10}
  local a="'$decoder' kesto-tool -y -i '$cache/$source' -ss $start -t $length -acodec $codec -ac $channels -ar $rate"
  # "-ss 0" would only cost ffmpeg: on the hour-long FLV it makes its output 8 s per 10 min short.
  local seek=""
  [[ $start != 00:00:00 ]] && seek="-ss $start "
  local b="ffmpeg -nostdin -y $seek-t $length -i '$cache/$source' -map 0:a:0 -vn -c:a $codec -ac $channels -ar $rate"
  a+=" -ab ${bitrate}k -qscale 6 -vol $volume -copy never '$work/a.$out'"
  b+=" -b:a ${bitrate}k"
  # -qscale 6 is LAME's algorithmic quality for topDecoder; ffmpeg gets the same setting by its name.
  [[ $codec == libmp3lame ]] && b+=" -compression_level 6"
  ((volume != 100)) && b+=" -af volume=$(awk -v v="$volume" 'BEGIN { print v / 100 }')"
  b+=" '$work/b.$out'"
  compare "$label" "$runs" "$a" "$b"
  # Equal jobs give equal outputs: both lengths are shown to prove it.
  printf '%-34s output %s s | %s s\n' "" "$(length_of "$work/a.$out")" "$(length_of "$work/b.$out")"
}
length_of() { ffprobe -v error -show_entries format=duration -of csv=p=0 "$1" 2>/dev/null || echo "?"; }
job "FLV+MP3 10 min -> MP3 128k"        flv-mp3.flv   mp3 libmp3lame 2 44100 128 100 00:00:00 00:10:00
job "FLV+AAC 10 min, 5 min span, 150 %" flv-aac.flv   mp3 libmp3lame 2 44100 192 150 00:01:00 00:05:00
job "MP4 10 min -> M4A (AAC 160k)"      clip.mp4      m4a aac        2 44100 160 100 00:00:00 00:10:00
job "FLV mono 1 hour -> MP3 64k"        hour-mono.flv mp3 libmp3lame 1 22050 64  100 00:00:00 01:00:00

# --- probes: the converter program's probe, and ffprobe on the same file ---------------------------
header "probe" "A: topDecoder -t 0.001" "B: ffprobe"
for source in flv-mp3.flv flv-aac.flv clip.mp4 hour-mono.flv; do
  compare "$source" "$probes" "'$decoder' kesto-tool -y -i '$cache/$source' -t 0.001 '$work/probe.wav'" \
    "ffprobe -hide_banner '$cache/$source'"
done
echo
echo "targets: copy wall ratio <= 0.05; conversion wall ratio <= 0.95; peak memory < 40 MB on the hour-long source; probe ratio <= 0.5"
