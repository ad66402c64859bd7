#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the source package in debian/, with this machine's packages:
# build/package/kesto-converter_<version>_<arch>.deb (and its -dbgsym package). The tree is copied
# to build/package/src first (the working tree as it is, without build/ and .git), so that
# dpkg-buildpackage leaves the checkout alone and writes its files under build/package.
#   scripts/package.sh             build, pack and check
#   KESTO_STATIC_FFMPEG=OFF scripts/package.sh
#                                  topDecoder on Debian's shared FFmpeg libraries instead of the
#                                  static archives (slower to start, no FFmpeg code in the package)
# SOURCE_DATE_EPOCH is the last commit's time (else the changelog's), so that two builds of one
# commit give the same package; scripts/reproducible_check.sh checks it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --package

out=$PWD/build/package
upstream=$(sed -n '1s/^kesto-converter (\([^-]*\)-.*/\1/p' debian/changelog)
tree=$out/src/kesto-converter-$upstream
rm -rf "$out/src"
mkdir -p "$tree"
tar -c --exclude=./build --exclude=./.git . | tar -x -C "$tree"
if [[ -z "${SOURCE_DATE_EPOCH:-}" ]] && git rev-parse --git-dir >/dev/null 2>&1; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
  export SOURCE_DATE_EPOCH
fi
(cd "$tree" && KESTO_STATIC_FFMPEG=${KESTO_STATIC_FFMPEG:-ON} dpkg-buildpackage -us -uc -b >../build.log 2>&1) || {
  tail -n 15 "$out/src/build.log" | cut -c 1-300 >&2
  echo "dpkg-buildpackage failed: $out/src/build.log" >&2
  exit 1
}
rm -f "$out"/*.deb
cp "$out"/src/*.deb "$out"/
deb=$(ls "$out"/kesto-converter_*.deb)
echo "Built $deb"
dpkg-deb --field "$deb" Version Depends Built-Using

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch"
appstreamcli validate --no-net "$scratch"/usr/share/metainfo/*.metainfo.xml
# lintian exits non-zero on errors and warnings; the package's overrides say why what they hide is
# there. Pedantic and informational tags are shown.
lintian --fail-on error,warning --pedantic --display-info --tag-display-limit 0 "$out"/src/*.changes
echo "lintian: no errors or warnings"
