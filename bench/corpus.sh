# SPDX-License-Identifier: GPL-3.0-or-later
# The benchmark corpus, sourced by the benchmark scripts: made once with the ffmpeg program and kept
# in $cache (KESTO_BENCH_CACHE, default ~/.cache/kesto-bench). A 10-minute FLV with MP3 and Sorenson
# video, a 10-minute FLV with AAC and H.264, an hour-long mono FLV and a 10-minute MP4.
cache=${KESTO_BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kesto-bench}
mkdir -p "$cache"

# KESTO_BENCH_SOURCES (names separated by spaces) limits the corpus to those files.
make_source() {
  local name=$1; shift
  [[ -s "$cache/$name" ]] && return
  [[ -n "${KESTO_BENCH_SOURCES:-}" && " $KESTO_BENCH_SOURCES " != *" $name "* ]] && return
  echo "making $name ..." >&2
  ffmpeg -nostdin -v error -y "$@" "$cache/$name.part.${name##*.}"
  mv "$cache/$name.part.${name##*.}" "$cache/$name"
}
make_source flv-mp3.flv -f lavfi -i "sine=frequency=440:duration=600" -f lavfi -i "testsrc=size=320x240:rate=15:duration=600" \
  -ac 2 -c:a libmp3lame -b:a 128k -c:v flv1 -b:v 300k
make_source flv-aac.flv -f lavfi -i "sine=frequency=330:duration=600" -f lavfi -i "testsrc=size=320x240:rate=15:duration=600" \
  -ac 2 -c:a aac -b:a 128k -c:v libx264 -preset ultrafast -b:v 300k
make_source hour-mono.flv -f lavfi -i "sine=frequency=220:duration=3600" -f lavfi -i "testsrc=size=160x120:rate=5:duration=3600" \
  -ac 1 -c:a libmp3lame -b:a 64k -c:v flv1 -b:v 50k
make_source clip.mp4 -f lavfi -i "sine=frequency=550:duration=600:sample_rate=48000" -f lavfi -i "testsrc=size=320x240:rate=15:duration=600" \
  -ac 2 -c:a aac -b:a 160k -c:v libx264 -preset ultrafast -b:v 300k
