#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How often a piece of MP3 encoded on several encoders joins nowhere and is encoded again without
# the bit reservoir: topDecoder (-copy never) on the benchmark corpus and on test signals, at every
# number of encoders from 1 to 16 and at 32 to 320 kbit/s, counting the pieces that the line
# "[mp3] N of M pieces encoded without the bit reservoir" reports. Prints a row a source and bit
# rate (the pieces over all thread counts) and the total, which should be 0. The tool test's
# swelling noise is also converted at its own settings (mono, 24000 Hz, 16 kbit/s).
#
#   bench/mp3_reservoir_benchmark.sh [BUILD_DIR]        default: build/release
#
# Environment: KESTO_BENCH_CACHE (corpus folder, as bench/tools_benchmark.sh), KESTO_BENCH_JOBS
# (conversions at once, default half the processors), KESTO_BENCH_THREADS and KESTO_BENCH_RATES
# (lists separated by spaces, to measure fewer), KESTO_BENCH_SOURCES (corpus files to use; "none"
# for the test signals only), KESTO_BENCH_SIGNALS=0 (the corpus only).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build/release}
decoder="$build_dir/program/topDecoder"
[[ -x "$decoder" ]] || { echo "no topDecoder at $decoder (build first: scripts/build.sh release)" >&2; exit 2; }
command -v ffmpeg >/dev/null || { echo "missing ffmpeg (scripts/setup.sh --test)" >&2; exit 2; }

threads_list=${KESTO_BENCH_THREADS:-$(seq -s ' ' 1 16)}
rates_list=${KESTO_BENCH_RATES:-32 64 96 128 160 192 256 320}
jobs=${KESTO_BENCH_JOBS:-$(( ($(nproc) + 1) / 2 ))}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sources=()
if [[ "${KESTO_BENCH_SOURCES:-}" != none ]]; then
  source bench/corpus.sh
  for name in flv-mp3.flv flv-aac.flv hour-mono.flv clip.mp4; do
    [[ -n "${KESTO_BENCH_SOURCES:-}" && " $KESTO_BENCH_SOURCES " != *" $name "* ]] && continue
    [[ -s "$cache/$name" ]] && sources+=("$cache/$name")
  done
fi

# The signals of the tool tests and of bench/parallel_mp3_benchmark.sh: tones over pink noise, noise
# bursts between near-silence, noise swelling and falling five times a second, decaying tones.
signal() {
  local name=$1; shift
  ffmpeg -nostdin -v error -y "$@" -c:a pcm_s16le "$work/$name"
  sources+=("$work/$name")
}
if [[ "${KESTO_BENCH_SIGNALS:-1}" != 0 ]]; then
  signal music.wav -f lavfi -i "anoisesrc=color=pink:amplitude=0.15:duration=46:seed=7" -f lavfi -i \
    "aevalsrc=0.3*sin(2*PI*440*t)*(0.6+0.4*sin(2*PI*0.3*t))|0.25*sin(2*PI*660*t+1)*(0.6+0.4*cos(2*PI*0.2*t)):s=44100:d=46" \
    -filter_complex "[0]aresample=44100,pan=stereo|c0=c0|c1=c0[n];[n][1]amix=inputs=2:normalize=0"
  signal gated.wav -f lavfi -i "anoisesrc=color=pink:amplitude=0.4:duration=50:seed=11:sample_rate=48000" -f lavfi \
    -i "aevalsrc=0.2*sin(2*PI*523*t)|0.2*sin(2*PI*659*t):s=48000:d=50" -filter_complex \
    "[0]pan=stereo|c0=c0|c1=c0[n];[n][1]amix=inputs=2:normalize=0,volume='if(lt(mod(t,2.3),1.1),0.001,1)':eval=frame"
  signal swelling.wav -f lavfi -i "anoisesrc=color=white:amplitude=0.5:duration=60:seed=1:sample_rate=48000" \
    -af "volume='if(lt(mod(t,0.37),0.185),0.05,1)':eval=frame"
  signal long.wav -f lavfi -i "anoisesrc=color=pink:amplitude=0.15:duration=600:seed=7:sample_rate=44100" \
    -f lavfi -i "sine=frequency=440:duration=600" -filter_complex "[0][1]amix=inputs=2:normalize=0" -ac 2
  for seed in 3 23; do
    signal "noise-$seed.wav" -f lavfi -i "anoisesrc=color=pink:amplitude=0.15:duration=120:seed=$seed" \
      -f lavfi -i "sine=frequency=440:duration=120" -f lavfi -i "sine=frequency=1250:duration=120" \
      -filter_complex "[0][1][2]amix=inputs=3:normalize=0,pan=stereo|c0=c0|c1=0.7*c0"
  done
  signal bursts.wav -f lavfi -i "aevalsrc=exprs='0.5*sin(2*PI*220*t)*exp(-8*mod(t\,0.5))+0.4*(random(0)-0.5)*exp(-30*mod(t\,0.25))+0.2*sin(2*PI*(300+200*sin(t))*t)':s=44100:d=120" -ac 2
fi

# One conversion: prints "source rate threads fallbacks pieces status". A source named NAME@RATE
# is converted to mono at that sample rate.
convert() {
  local input=$1 rate=$2 threads=$3
  local output log format=()
  if [[ "$input" == *@* ]]; then
    format=(-ac 1 -ar "${input##*@}")
    input=${input%@*}
  fi
  output="$work/out-$BASHPID.mp3"
  log="$work/log-$BASHPID.txt"
  local status=0
  "$decoder" kesto-tool -y -i "$input" "${format[@]}" -acodec libmp3lame -ab "${rate}k" -qscale 6 -copy never -threads "$threads" \
    "$output" 2>"$log" </dev/null || status=$?
  local line fallbacks=0 pieces=-
  line=$(grep -o '\[mp3\] [0-9]* of [0-9]* pieces' "$log" || true)
  if [[ -n "$line" ]]; then
    fallbacks=$(cut -d' ' -f2 <<<"$line")
    pieces=$(cut -d' ' -f4 <<<"$line")
  fi
  rm -f "$output" "$log"
  echo "$(basename "$input")${format[3]:+@${format[3]}} $rate $threads $fallbacks $pieces $status"
}
export -f convert
export decoder work

echo "topDecoder: $decoder; $(nproc) processors, $jobs conversions at once; load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "threads: $threads_list; kbit/s: $rates_list"
{
  for input in "${sources[@]}"; do
    for rate in $rates_list; do
      for threads in $threads_list; do
        printf '%s\0%s\0%s\0' "$input" "$rate" "$threads"
      done
    done
  done
  # The tool test's swelling noise at its own settings: mono at 24000 Hz (MPEG-2), 16 kbit/s.
  if [[ "${KESTO_BENCH_SIGNALS:-1}" != 0 ]]; then
    for threads in $threads_list; do
      printf '%s\0%s\0%s\0' "$work/swelling.wav@24000" 16 "$threads"
    done
  fi
} | xargs -0 -n 3 -P "$jobs" bash -c 'convert "$@"' _ >"$work/results.txt"

printf '\n%-16s %6s %10s  %s\n' "source" "kbit/s" "fallbacks" "threads that fell back (pieces fallen back)"
sort -k1,1 -k2,2n -k3,3n "$work/results.txt" | awk '
  { key = $1 " " $2; if (!(key in total)) { order[++n] = key; total[key] = 0; where[key] = "" }
    total[key] += $4; all += $4
    if ($4 > 0) where[key] = where[key] " " $3 "(" $4 " of " $5 ")"
    if ($6 != 0) { failed++; where[key] = where[key] " " $3 ":exit " $6 } }
  END { for (i = 1; i <= n; i++) { split(order[i], k, " "); printf "%-16s %6s %10d %s\n", k[1], k[2], total[order[i]], where[order[i]] }
        printf "\npieces encoded without the bit reservoir, all conversions: %d (%d conversions, %d failed)\n", all, NR, failed }'
