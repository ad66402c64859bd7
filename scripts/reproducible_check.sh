#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of one commit twice, from two clones in two different folders, one
# after the other (so at two times) and the second with another time zone, locale and umask, and
# checks that both give bit-identical .deb files. scripts/package.sh sets SOURCE_DATE_EPOCH to the
# commit's time, which dpkg, debhelper and Qt's resource compiler use for every date they write;
# Debian's compiler flags map the build folder out of the executables.
#   scripts/reproducible_check.sh [COMMIT]     default: HEAD
set -euo pipefail
cd "$(dirname "$0")/.."
commit=$(git rev-parse --verify "${1:-HEAD}^{commit}")
scripts/setup.sh --package

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
build() {  # build FOLDER UMASK [VARIABLE=VALUE...]
  local folder=$scratch/$1 mask=$2
  shift 2
  git clone -q --no-hardlinks . "$folder"
  git -C "$folder" checkout -q "$commit"
  (cd "$folder" && umask "$mask" && env "$@" scripts/package.sh >"$folder.log" 2>&1) || {
    tail -n 20 "$folder.log" >&2
    echo "the build in $folder failed" >&2
    exit 1
  }
}
echo "== first build of $commit"
build first 022
echo "== second build, in another folder, later, with TZ, LC_ALL and umask changed"
build second/a/longer/path 002 TZ=Pacific/Chatham LC_ALL=C.UTF-8

status=0
for deb in "$scratch"/first/build/package/*.deb; do
  name=$(basename "$deb")
  other=$scratch/second/a/longer/path/build/package/$name
  if cmp -s "$deb" "$other"; then
    echo "identical: $name ($(sha256sum <"$deb" | cut -c 1-16)…)"
  else
    status=1
    echo "DIFFERENT: $name"
    if command -v diffoscope >/dev/null; then
      diffoscope --text - "$deb" "$other" | head -n 60 || true
    else
      mkdir -p "$scratch/x1" "$scratch/x2"
      dpkg-deb -R "$deb" "$scratch/x1" && dpkg-deb -R "$other" "$scratch/x2"
      diff -rq "$scratch/x1" "$scratch/x2" || true
    fi
  fi
done
((status == 0)) && echo "the package is reproducible"
exit $status
