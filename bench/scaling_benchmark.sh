#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# MP3 on every processor, and the whole batch, in one run: on 2 processors (taskset -c 0,1) and on
# all the processors this script may run on, each set pinned with taskset:
#   - topDecoder (default threads) against the ffmpeg program and against topDecoder -threads 1, and
#     the N-way split of LAME (N `lame -q 6` runs at once on N equal WAV parts of the same decoded
#     audio, N = the processors of the set), on the corpus's 10-minute FLV with MP3 (`-copy never`),
#     10-minute FLV with AAC and hour-long mono FLV; the four commands of a round in turn, the start
#     rotating round by round, the ratios taken round by round and their median printed;
#   - the speed-up curve of topDecoder from 1 thread to the processor count and at twice the count,
#     on both 10-minute files;
#   - kesto-convert (default profile, default settings) on 40 three-minute FLVs, files per minute.
# Every run is a whole process (GNU time): wall time, CPU time and peak RSS (of the largest process).
# Prints machine, processor count, load and date first, the figures as it goes, and markdown tables
# at the end.
#
#   bench/scaling_benchmark.sh [BUILD_DIR]          default: build/release
#
# Environment: KESTO_BENCH_CACHE (corpus folder, as bench/corpus.sh), KESTO_BENCH_RUNS (rounds on a
# 10-minute file, default 7), KESTO_BENCH_LONG_RUNS (rounds on the hour, default 5),
# KESTO_BENCH_PAIR (the two processors, default 0,1), KESTO_BENCH_SWEEPS (passes over the curve, default 5), KESTO_BENCH_BATCHES (kesto-convert runs,
# default 5). With the defaults it takes about 10 to 15 minutes on 15 processors (less on fewer),
# more on a loaded machine. Needs ffmpeg, ffprobe, lame and /usr/bin/time (scripts/setup.sh --test).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build/release}
program=$(realpath "$build_dir/program")
decoder="$program/topDecoder"
runs=${KESTO_BENCH_RUNS:-7}
long_runs=${KESTO_BENCH_LONG_RUNS:-5}
sweeps=${KESTO_BENCH_SWEEPS:-5}
batches=${KESTO_BENCH_BATCHES:-5}
batch_files=40

[[ -x "$decoder" && -x "$program/kesto-convert" ]] || { echo "no topDecoder or kesto-convert in $program (scripts/build.sh release)" >&2; exit 2; }
for tool in ffmpeg ffprobe lame taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup.sh --test)" >&2; exit 2; }
done

work=$(mktemp -d /tmp/kesto-scaling-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

KESTO_BENCH_SOURCES="flv-mp3.flv flv-aac.flv hour-mono.flv simultaneous/talk.flv"
source bench/corpus.sh
source bench/measure.sh  # median
# The batch's sources, as bench/simultaneous_benchmark.sh makes them: mono MP3 at 64 kbit/s and
# 22050 Hz with a small video, so that the default profile re-encodes them.
mkdir -p "$cache/simultaneous"
make_source simultaneous/talk.flv -f lavfi -i "sine=frequency=300:duration=180" -f lavfi -i "testsrc=size=160x120:rate=5:duration=180" \
  -ac 1 -ar 22050 -c:a libmp3lame -b:a 64k -c:v flv1 -b:v 100k

all_processors=$(taskset -pc $$ | sed 's/.*: //')
processor_count=$(nproc)
sets=("${KESTO_BENCH_PAIR:-0,1}" "$all_processors")
set_counts=(2 "$processor_count")
((processor_count >= 2)) || { echo "needs at least 2 processors" >&2; exit 2; }

# --- measuring ------------------------------------------------------------------------------------
# One run of a command under taskset: appends "wall cpu peak_kB" to FILE. Fails the benchmark when
# the command fails, so that no figure of a broken run is printed.
timed() {
  local file=$1 cpus=$2; shift 2
  local start end
  start=$EPOCHREALTIME
  if ! /usr/bin/time -o "$work/time.txt" -f "%U %S %M" taskset -c "$cpus" "$@" </dev/null >"$work/run.log" 2>&1; then
    echo "failed: $*" >&2; tail -5 "$work/run.log" >&2; exit 1
  fi
  end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" 'END { printf "%.3f %.3f %d\n", e - s, $1 + $2, $3 }' "$work/time.txt" >>"$file"
}

column() { cut -d' ' -f"$2" "$1" | median; }           # FILE N: median of column N
ratios() { paste -d' ' "$1" "$2" | awk '{ printf "%.3f\n", $1 / $4 }'; }  # round by round, wall
range() { sort -n | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%s to %s", lo, hi }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
load() { cut -d' ' -f1-3 /proc/loadavg; }
# How busy processors were over a second, other work than ours included (the machine may be shared):
# "busy 0,1: 12 %" from /proc/stat.
busy() {
  local cpus=$1 list
  list=$(awk -v ranges="$cpus" 'BEGIN { n = split(ranges, parts, ","); for (i = 1; i <= n; i++) {
    if (split(parts[i], r, "-") == 2) { for (c = r[1]; c <= r[2]; c++) printf "cpu%d ", c } else printf "cpu%d ", parts[i] } }')
  sample() { awk -v list=" $list" '{ if (index(list, " " $1 " ")) { for (i = 2; i <= NF; i++) t += $i; idle += $5 + $6 } } END { print t, idle }' /proc/stat; }
  local a b
  a=$(sample); sleep 1; b=$(sample)
  awk -v a="$a" -v b="$b" -v c="$cpus" 'BEGIN { split(a, x, " "); split(b, y, " "); t = y[1] - x[1]; i = y[2] - x[2]
    printf "busy %s: %.0f %%", c, (t > 0 ? 100 * (t - i) / t : 0) }'
}

# --- the jobs -------------------------------------------------------------------------------------
# name, source, seconds, channels, bit rate, topDecoder's own options
jobs=(
  "FLV + MP3 10 min, -copy never|$cache/flv-mp3.flv|600|2|128|-copy never"
  "FLV + AAC 10 min|$cache/flv-aac.flv|600|2|128|"
  "FLV mono 60 min, -copy never|$cache/hour-mono.flv|3600|1|64|-copy never"
)
# The commands are printed quoted for eval.
ours() {  # job threads(or "") output
  local source seconds channels rate extra
  IFS='|' read -r _ source seconds channels rate extra <<<"$1"
  local span; span=$(printf '%02d:%02d:00' $((seconds / 3600)) $((seconds % 3600 / 60)))
  # shellcheck disable=SC2086
  printf '%q ' "$decoder" kesto-tool -y -i "$source" -ss 00:00:00 -t "$span" -acodec libmp3lame -ac "$channels" \
    -ar 44100 -ab "${rate}k" -qscale 6 -vol 100 $extra ${2:+-threads $2} "$3"
}
theirs() {  # job output
  local source seconds channels rate
  IFS='|' read -r _ source seconds channels rate _ <<<"$1"
  printf '%q ' ffmpeg -nostdin -v error -y -t "$seconds" -i "$source" -map 0:a:0 -vn -c:a libmp3lame -ac "$channels" \
    -ar 44100 -b:a "${rate}k" -compression_level 6 "$2"
}

echo "machine: $(uname -n), $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), $processor_count processors ($all_processors)"
echo "date: $(date -u '+%Y-%m-%d %H:%M UTC'); uptime: $(uptime)"
echo "topDecoder: $decoder; $(ffmpeg -version | head -1 | cut -d' ' -f1-3); $(lame --version | head -1 | cut -d' ' -f1-4)"
echo "before: $(busy "${sets[0]}"), $(busy "${sets[1]}")"
echo "rounds: $runs on a 10-minute file, $long_runs on the hour, $sweeps passes over the curve, $batches batches"

# The N-way split's parts: the job's audio decoded once to WAV (44100 Hz, its channels), cut into N
# equal parts; made before anything is timed.
make_parts() {  # job_index n
  local source seconds channels
  IFS='|' read -r _ source seconds channels _ _ <<<"${jobs[$1]}"
  local whole="$work/whole-$1.wav" part i
  [[ -s "$whole" ]] || ffmpeg -nostdin -v error -y -t "$seconds" -i "$source" -vn -ac "$channels" -ar 44100 -c:a pcm_s16le "$whole"
  for ((i = 0; i < $2; i++)); do
    part="$work/part-$1-$2-$i.wav"
    [[ -s "$part" ]] || ffmpeg -nostdin -v error -y -ss "$(awk -v s="$seconds" -v n="$2" -v i="$i" 'BEGIN { printf "%.6f", s * i / n }')" \
      -t "$(awk -v s="$seconds" -v n="$2" 'BEGIN { printf "%.6f", s / n }')" -i "$whole" -c:a copy "$part"
  done
}
split_command() {  # job_index n: N lame runs at once, each on its part
  local rate
  IFS='|' read -r _ _ _ _ rate _ <<<"${jobs[$1]}"
  printf '%q ' bash -c "for ((i = 0; i < $2; i++)); do lame --silent --noreplaygain -q 6 -b $rate $work/part-$1-$2-\$i.wav $work/split-\$i.mp3 & done; wait"
}
echo "making the split's WAV parts ..." >&2
for j in "${!jobs[@]}"; do
  for n in "${set_counts[@]}"; do make_parts "$j" "$n"; done
  rm -f "$work/whole-$j.wav"
done

# --- topDecoder against the ffmpeg program, -threads 1 and the split --------------------------------
declare -A row
side_by_side() {  # set_index job_index
  local cpus=${sets[$1]} n=${set_counts[$1]} j=$2
  local name=${jobs[$j]%%|*} seconds
  seconds=$(cut -d'|' -f3 <<<"${jobs[$j]}")
  local count=$runs
  ((seconds <= 600)) || count=$long_runs
  local -a cmds
  cmds[0]=$(ours "${jobs[$j]}" "" "$work/ours.mp3")
  cmds[1]=$(theirs "${jobs[$j]}" "$work/ffmpeg.mp3")
  cmds[2]=$(ours "${jobs[$j]}" 1 "$work/single.mp3")
  cmds[3]=$(split_command "$j" "$n")
  local tag="s$1-j$j" k r c
  rm -f "$work/$tag".*
  echo "(before: $(busy "$cpus"))"
  # A warm-up of each on the 10-minute files (the hour is long enough to need none).
  if ((seconds <= 600)); then
    for k in 0 1 2 3; do eval "timed $work/warm $cpus ${cmds[$k]}"; done
  fi
  for ((r = 0; r < count; r++)); do
    for ((k = 0; k < 4; k++)); do
      c=$(((k + r) % 4))
      eval "timed $work/$tag.$c $cpus ${cmds[$c]}"
    done
  done
  local vs_ffmpeg vs_single of_split
  vs_ffmpeg=$(ratios "$work/$tag.0" "$work/$tag.1" | median)
  vs_single=$(ratios "$work/$tag.0" "$work/$tag.2" | median)
  of_split=$(ratios "$work/$tag.3" "$work/$tag.0" | median)
  printf '%-30s on %2d: topDecoder %6.2f s %5.2f cpu %5.1f MiB | ffmpeg %6.2f s %5.1f MiB | -threads 1 %6.2f s %5.1f MiB | split %6.2f s\n' \
    "$name" "$n" "$(column "$work/$tag.0" 1)" "$(column "$work/$tag.0" 2)" "$(mib "$(column "$work/$tag.0" 3)")" \
    "$(column "$work/$tag.1" 1)" "$(mib "$(column "$work/$tag.1" 3)")" "$(column "$work/$tag.2" 1)" "$(mib "$(column "$work/$tag.2" 3)")" "$(column "$work/$tag.3" 1)"
  printf '    vs ffmpeg %s (%s), vs -threads 1 %s (%s), split / topDecoder %s (%s); peak %s to %s MiB; load %s\n' \
    "$vs_ffmpeg" "$(ratios "$work/$tag.0" "$work/$tag.1" | range)" "$vs_single" "$(ratios "$work/$tag.0" "$work/$tag.2" | range)" \
    "$of_split" "$(ratios "$work/$tag.3" "$work/$tag.0" | range)" \
    "$(mib "$(cut -d' ' -f3 "$work/$tag.0" | sort -n | head -1)")" "$(mib "$(cut -d' ' -f3 "$work/$tag.0" | sort -n | tail -1)")" "$(load)"
  row[$tag]=$(printf '| %s | %d | %.2f s / %s MiB | %.2f s / %s MiB | %.2f s / %s MiB | %.2f s / %s MiB | %s | %s | %.0f %% |' \
    "$name" "$n" "$(column "$work/$tag.0" 1)" "$(mib "$(column "$work/$tag.0" 3)")" \
    "$(column "$work/$tag.1" 1)" "$(mib "$(column "$work/$tag.1" 3)")" \
    "$(column "$work/$tag.2" 1)" "$(mib "$(column "$work/$tag.2" 3)")" \
    "$(column "$work/$tag.3" 1)" "$(mib "$(column "$work/$tag.3" 3)")" \
    "$vs_ffmpeg" "$vs_single" "$(awk -v r="$of_split" 'BEGIN { print 100 * r }')")
}

echo
echo "== topDecoder (default threads) against the ffmpeg program, -threads 1 and the N-way LAME split =="
for s in 0 1; do
  for j in "${!jobs[@]}"; do side_by_side "$s" "$j"; done
done

# --- the speed-up curve ----------------------------------------------------------------------------
declare -A curve
speed_up() {  # set_index job_index
  local cpus=${sets[$1]} n=${set_counts[$1]} j=$2 p t
  local -a counts
  for ((t = 1; t <= n; t++)); do counts+=("$t"); done
  counts+=($((2 * n)))
  local tag="c$1-j$j"
  rm -f "$work/$tag".*
  echo "(before: $(busy "$cpus"))"
  for ((p = 0; p < sweeps; p++)); do
    local -a order=("${counts[@]}")
    if ((p % 2)); then mapfile -t order < <(printf '%s\n' "${counts[@]}" | sort -rn); fi
    for t in "${order[@]}"; do
      eval "timed $work/$tag.$t $cpus $(ours "${jobs[$j]}" "$t" "$work/curve.mp3")"
    done
  done
  local one; one=$(column "$work/$tag.1" 1)
  local walls="" ups="" peaks="" head=""
  for t in "${counts[@]}"; do
    local w; w=$(column "$work/$tag.$t" 1)
    head+=" $t |"; walls+=" $w |"
    ups+=" $(awk -v a="$one" -v b="$w" 'BEGIN { printf "%.2f", a / b }') |"
    peaks+=" $(mib "$(column "$work/$tag.$t" 3)") |"
  done
  local name=${jobs[$j]%%|*}
  echo "$name on $n processors, load $(load):"
  echo "  threads   |$head"; echo "  wall s    |$walls"; echo "  speed-up  |$ups"; echo "  peak MiB  |$peaks"
  curve[$tag]=$(printf '%s\n' "| $name, $n processors: threads |$head" "| wall s |$walls" "| speed-up |$ups" "| peak RSS MiB |$peaks")
}

echo
echo "== topDecoder from 1 thread to the processor count and twice it (medians of $sweeps passes) =="
for s in 0 1; do
  for j in 0 1; do speed_up "$s" "$j"; done
done

# --- kesto-convert on a batch -------------------------------------------------------------------------
sources=()
for ((i = 1; i <= batch_files; i++)); do
  name=$(printf 'talk-%03d.flv' "$i")
  [[ -e "$cache/simultaneous/$name" ]] || ln -s talk.flv "$cache/simultaneous/$name"
  sources+=("$cache/simultaneous/$name")
done
# Its profiles and history kept away from the user's own.
mkdir -p "$work/home" "$work/run" "$work/cache"
chmod 700 "$work/run"
declare -A batch
echo
echo "== kesto-convert, default profile and settings, $batch_files files of 3 minutes (medians of $batches runs) =="
for s in 0 1; do
  tag="b$s"
  rm -f "$work/$tag.txt"
  echo "(before: $(busy "${sets[$s]}"))"
  for ((r = 0; r < batches; r++)); do
    rm -rf "$work/out"; mkdir -p "$work/out"
    HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CACHE_HOME="$work/cache" \
      timed "$work/$tag.txt" "${sets[$s]}" "$program/kesto-convert" --dest "$work/out" "${sources[@]}"
    made=$(find "$work/out" -name '*.mp3' -size +0 | wc -l)
    ((made == batch_files)) || { echo "kesto-convert made $made of $batch_files files" >&2; exit 1; }
  done
  wall=$(column "$work/$tag.txt" 1)
  per_minute=$(awk -v w="$wall" -v n="$batch_files" 'BEGIN { printf "%.0f", n * 60 / w }')
  echo "on ${set_counts[$s]} processors: $wall s ($(cut -d' ' -f1 "$work/$tag.txt" | range)), $per_minute files per minute, CPU $(column "$work/$tag.txt" 2) s, largest process $(mib "$(column "$work/$tag.txt" 3)") MiB; load $(load)"
  batch[$tag]="| $batch_files × 3 min to MP3 | ${set_counts[$s]} | $wall s | $per_minute | $(mib "$(column "$work/$tag.txt" 3)") MiB |"
done

# --- markdown -----------------------------------------------------------------------------------------
echo
echo "load at the end: $(load); $(date -u '+%Y-%m-%d %H:%M UTC')"
echo
echo "| source | processors | topDecoder wall / peak | ffmpeg wall / peak | \`-threads 1\` wall / peak | N-way LAME split wall / peak | vs ffmpeg | vs \`-threads 1\` | of the split |"
echo "|---|---:|---|---|---|---|---:|---:|---:|"
for s in 0 1; do for j in "${!jobs[@]}"; do echo "${row[s$s-j$j]}"; done; done
for s in 0 1; do
  for j in 0 1; do
    echo
    head -1 <<<"${curve[c$s-j$j]}"
    head -1 <<<"${curve[c$s-j$j]}" | awk -F'|' '{ printf "|---|"; for (i = 3; i < NF; i++) printf "---:|"; print "" }'
    tail -n +2 <<<"${curve[c$s-j$j]}"
  done
done
echo
echo "| batch | processors | wall | files per minute | largest process peak |"
echo "|---|---:|---:|---:|---:|"
for s in 0 1; do echo "${batch[b$s]}"; done
