# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the benchmarks: whole-process figures from GNU time. Needs $work, a scratch folder.

# One run: "wall cpu peak_kB" of the whole process.
measure() {
  local out=$work/time.txt
  /usr/bin/time -o "$out" -f "%e %U %S %M" "$@" </dev/null >/dev/null 2>&1 || true
  awk '{ printf "%.3f %.3f %d\n", $1, $2 + $3, $4 }' "$out"
}

# The median of the numbers on standard input, one a line.
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
