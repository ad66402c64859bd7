#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Loudness: topDecoder's meter against the EBU Tech 3341 stationary cases 1-5 (made here); normalised
# MP3s of a speech-like and a music-like signal (10 minutes each, synthesised, loudness range over
# 10 LU and peaks over the ceiling once gained) measured by the ffmpeg program's ebur128 filter; and
# the cost: -loudness against the same conversion without it, side by side, on 2 processors and on
# all of them (whole-process wall and CPU time).
#
#   bench/loudness_benchmark.sh [BUILD_DIR]        default: build/release
#
# Environment: KESTO_BENCH_RUNS (runs of each command, default 3). Needs ffmpeg and /usr/bin/time
# (scripts/setup.sh --test).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build/release}
decoder="$build_dir/program/topDecoder"
runs=${KESTO_BENCH_RUNS:-3}
[[ -x "$decoder" ]] || { echo "no topDecoder at $decoder (build first: scripts/build.sh release)" >&2; exit 2; }
for tool in ffmpeg /usr/bin/time taskset; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup.sh --test)" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source bench/measure.sh

# The ffmpeg program's meter: "I LRA TP".
meter() {
  ffmpeg -nostdin -hide_banner -nostats -i "$1" -af ebur128=peak=true:framelog=verbose -f null - 2>&1 |
    awk '/^ +I:/ { i = $2 } /^ +LRA:/ { l = $2 } /^ +Peak:/ { p = $2 } END { printf "%s %s %s\n", i, l, p }'
}

echo "topDecoder: $decoder; $(ffmpeg -version | head -1 | cut -d' ' -f1-3); $(nproc) processors"
echo
echo "Tech 3341 (1 kHz stereo sines, 48 kHz float), topDecoder -measure:"
printf '  %-8s %-44s %9s %9s %9s %9s\n' case signal "I" expected "TP" expected
tech() {
  local name=$1 expected=$2 peak=$3 steps=$4 amplitude="" total=0 first=1 level seconds
  local -a ends=() levels=()
  for step in $steps; do
    level=${step%@*}; seconds=${step#*@}
    total=$(awk -v a="$total" -v b="$seconds" 'BEGIN { print a + b }')
    ends+=("$total"); levels+=("$level")
  done
  amplitude="pow(10\\,${levels[-1]}/20)"
  for ((k = ${#levels[@]} - 2; k >= 0; k--)); do
    amplitude="if(lt(t\\,${ends[k]})\\,pow(10\\,${levels[k]}/20)\\,$amplitude)"
  done
  ffmpeg -nostdin -v error -y -f lavfi -i "aevalsrc=$amplitude*sin(2*PI*1000*t)|$amplitude*sin(2*PI*1000*t):s=48000:d=$total" \
    -c:a pcm_f32le "$work/tech.wav"
  local line
  line=$("$decoder" kesto-tool -i "$work/tech.wav" -measure 2>&1 | grep 'Loudness:')
  printf '  %-8s %-44s %9s %9s %9s %9s\n' "$name" "$steps" "$(awk '{ print $3 }' <<<"$line")" "$expected" \
    "$(awk '{ print $9 }' <<<"$line")" "$peak"
}
tech 3341-1 -23.0 -23.0 "-23@20"
tech 3341-2 -33.0 -33.0 "-33@20"
tech 3341-3 -23.0 -23.0 "-36@10 -23@60 -36@10"
tech 3341-4 -23.0 -23.0 "-72@10 -36@10 -23@60 -36@10 -72@10"
tech 3341-5 -23.0 -20.0 "-26@20 -20@20.1 -26@20"

speech="(0.05+0.6*gt(sin(2*PI*0.07*t)\\,0.3)+0.15*gt(sin(2*PI*0.031*t+1)\\,0))*pow(abs(sin(2*PI*3.7*t))\\,3)*(sin(2*PI*140*t)+0.5*sin(2*PI*280*t)+0.3*sin(2*PI*1200*t))+0.9*gt(sin(2*PI*0.5*t)\\,0.9995)"
music="(0.1+0.9*pow(0.5+0.5*sin(2*PI*t/40)\\,2))*(0.3*sin(2*PI*220*t)+0.25*sin(2*PI*277*t)+0.2*sin(2*PI*330*t)+0.1*sin(2*PI*1760*t)+0.05*sin(2*PI*5000*t)+1.2*exp(-30*mod(t\\,0.5))*sin(2*PI*60*t))"
# As sources come: MP3 at 128 kbit/s.
ffmpeg -nostdin -v error -y -f lavfi -i "aevalsrc=0.1*($speech)|0.1*($speech):s=44100:d=600" -c:a libmp3lame -b:a 128k "$work/speech.mp3"
ffmpeg -nostdin -v error -y -f lavfi -i "aevalsrc=0.4*($music)|0.4*($music):s=44100:d=600" -c:a libmp3lame -b:a 128k "$work/music.mp3"

echo
echo "Normalised to MP3 128k (ceiling -1 dBTP), measured by the ffmpeg program's ebur128 filter:"
printf '  %-8s %6s | %-24s | %-24s | %s\n' signal target "source I / LRA / TP" "output I / LRA / TP" "topDecoder's log"
settings="-acodec libmp3lame -ac 2 -ar 44100 -ab 128k -qscale 6 -copy never"
for pair in speech:-16 music:-14 speech:-23 music:-16; do
  name=${pair%%:*}; target=${pair#*:}
  log=$("$decoder" kesto-tool -y -i "$work/$name.mp3" $settings -loudness "$target" "$work/out.mp3" 2>&1 | tr '\r' '\n' |
    grep -o 'gain [^;]*' || echo "failed")
  printf '  %-8s %6s | %-24s | %-24s | %s\n' "$name" "$target" "$(meter "$work/$name.mp3")" "$(meter "$work/out.mp3")" "$log"
done

# A and B in turn; the wall ratio is taken pair by pair and its median printed.
compare() {
  local label=$1 a=$2 b=$3
  : >"$work/a.txt"; : >"$work/b.txt"; : >"$work/r.txt"
  measure bash -c "$a" >/dev/null; measure bash -c "$b" >/dev/null
  for ((i = 0; i < runs; i++)); do
    local ra rb
    ra=$(measure bash -c "$a"); rb=$(measure bash -c "$b")
    echo "$ra" >>"$work/a.txt"; echo "$rb" >>"$work/b.txt"
    awk -v a="${ra%% *}" -v b="${rb%% *}" 'BEGIN { printf "%.3f\n", (b > 0 ? a / b : 0) }' >>"$work/r.txt"
  done
  local column
  for column in 1 2; do
    eval "a$column=\$(cut -d' ' -f$column \"\$work/a.txt\" | median)"
    eval "b$column=\$(cut -d' ' -f$column \"\$work/b.txt\" | median)"
  done
  awk -v l="$label" -v a1="$a1" -v a2="$a2" -v b1="$b1" -v b2="$b2" -v r="$(median <"$work/r.txt")" \
    'BEGIN { printf "  %-34s %7.2f %7.2f | %7.2f %7.2f | %6.2f\n", l, a1, a2, b1, b2, r }'
}

echo
echo "Cost: A -loudness -16, B the same conversion with -vol 100 (10-min MP3 sources; medians of $runs runs)"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '  %-34s %7s %7s | %7s %7s | %s\n' "" "wall s" "cpu s" "wall s" "cpu s" "wall A/B"
last=$(($(nproc) - 1))
for name in speech music; do
  for cpus in 0,1 "0-$last"; do
    a="taskset -c $cpus '$decoder' kesto-tool -y -i '$work/$name.mp3' $settings -loudness -16 '$work/a.mp3'"
    b="taskset -c $cpus '$decoder' kesto-tool -y -i '$work/$name.mp3' $settings -vol 100 '$work/b.mp3'"
    compare "$name on $( [[ $cpus == 0,1 ]] && echo 2 || nproc ) processors" "$a" "$b"
  done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
