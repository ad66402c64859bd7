#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package build/package/kesto-converter_<version>_<arch>.deb as a packager would:
# a Release build of its own (build/package/build, no tests, warnings not fatal, Debian's build
# flags), installed into a staging tree under /usr and packed with dpkg-deb. The dependencies are
# worked out from the executables by dpkg-shlibdeps; lintian and appstreamcli check the result.
#   scripts/package.sh             build, pack and check
#   KESTO_STATIC_FFMPEG=OFF scripts/package.sh
#                                  topDecoder on Debian's shared FFmpeg libraries instead of the
#                                  static archives (slower to start, no FFmpeg code in the package)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --package

out=build/package
build=$out/build
stage=$out/root
package=kesto-converter
maintainer="KESTO Team <packages@kesto-converter.example>"
static_ffmpeg=${KESTO_STATIC_FFMPEG:-ON}

# Debian's compiler and linker flags (hardening; the -g among them is stripped again at install).
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DKESTO_BUILD_TESTS=OFF -DKESTO_WERROR=OFF -DKESTO_STATIC_FFMPEG="$static_ffmpeg" >/dev/null
cmake --build "$build" -j "$(nproc)"

rm -rf "$stage"
DESTDIR="$PWD/$stage" cmake --install "$build" --strip >/dev/null

# The version the build took from CMakeLists.txt, as the programs show it.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
doc=$stage/usr/share/doc/$package

# Man pages and the changelog compressed as Debian wants them; the copyright file.
gzip -9n "$stage"/usr/share/man/man1/*.1
install -d "$doc"
install -m 644 resources/linux/copyright "$doc/copyright"
# A native package's changelog: one entry for this version, dated by the last commit.
date=$(git log -1 --format=%cD 2>/dev/null || date -R)
printf '%s (%s) unstable; urgency=medium\n\n  * Package of version %s.\n\n -- %s  %s\n' \
  "$package" "$version" "$version" "$maintainer" "$date" | gzip -9n >"$doc/changelog.gz"

# topDecoder linked with FFmpeg's static archives holds FFmpeg's code on purpose (see README):
# lintian is told so.
if ! readelf -d "$stage/usr/lib/$package/topDecoder" | grep -q 'libavutil'; then
  install -d "$stage/usr/share/lintian/overrides"
  install -m 644 resources/linux/lintian-overrides "$stage/usr/share/lintian/overrides/$package"
fi

# Depends from the executables' libraries. dpkg-shlibdeps reads debian/control, which a package
# built without debian/ packaging lacks: a minimal one in a scratch folder stands in.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$package" "$package" >"$scratch/debian/control"
executables=()
while IFS= read -r -d '' file; do
  if file -b "$file" | grep -q '^ELF'; then executables+=("$PWD/$file"); fi
done < <(find "$stage/usr/lib/$package" -type f -print0)
depends=$(cd "$scratch" && dpkg-shlibdeps -O -e"${executables[@]}" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
# Opening the output folder and the help file goes through xdg-open; the skin's texts are set in
# DejaVu Sans.
depends="$depends, xdg-utils, fonts-dejavu-core"

installed_size=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)
install -d "$stage/DEBIAN"
cat >"$stage/DEBIAN/control" <<EOF
Package: $package
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $installed_size
Depends: $depends
Recommends: bash-completion
Section: sound
Priority: optional
Homepage: https://kesto-converter.example/
Description: desktop program that extracts the audio of video files into MP3
 KESTO FLV to MP3 Converter extracts the audio of video and audio files,
 Flash video first and anything the FFmpeg libraries read, into MP3 and
 other audio files. Files are queued on a job list, converted one after the
 other with a chosen profile, quality and destination folder, and can be
 previewed, trimmed, given a volume and a name of their own.
 .
 The kesto-convert command converts without a window.
EOF

# Ordinary permissions, whatever the umask of the build.
find "$stage" -type d -exec chmod 755 {} +
find "$stage" -type f -exec chmod 644 {} +
for file in "${executables[@]}"; do chmod 755 "$file"; done
chmod 644 "$stage/DEBIAN/control"

deb=$out/${package}_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "Built $deb"
dpkg-deb --field "$deb" Depends

appstreamcli validate --no-net "$stage"/usr/share/metainfo/*.metainfo.xml
# lintian exits non-zero on errors; warnings and notes are shown.
lintian --fail-on error --tag-display-limit 0 "$deb"
echo "lintian: no errors"
