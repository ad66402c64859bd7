#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the source package in a fresh Debian 12 root that holds nothing but the build essentials
# and the Build-Depends of debian/control, as a distribution's build daemon would: the tree (as it
# is, without build/ and .git) is copied in, `apt-get build-dep` installs what debian/control names,
# `dpkg-buildpackage -us -uc -b` runs as an ordinary user, and lintian --pedantic checks the result
# (no error, no warning the package's overrides do not explain). Needs root (mmdebstrap, chroot).
#   scripts/source_package_test.sh      the packages end in build/package/fresh-build/
# Set KEEP_ROOT=1 to keep the root (build/package/build-root) for a look afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
[[ $(id -u) -eq 0 ]] || { echo "run as root: the fresh root is made with mmdebstrap and chroot" >&2; exit 2; }
scripts/setup.sh --package
command -v mmdebstrap >/dev/null || {
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends mmdebstrap
}

root=$PWD/build/package/build-root
out=$PWD/build/package/fresh-build
cleanup() {
  for mounted in "$root/dev/pts" "$root/dev" "$root/proc"; do
    if mountpoint -q "$mounted" 2>/dev/null; then umount -l "$mounted"; fi
  done
  if grep -q " $root/" /proc/mounts; then
    echo "left $root in place: something is still mounted in it" >&2
  elif [[ -z "${KEEP_ROOT:-}" ]]; then
    rm -rf --one-file-system "$root"
  fi
}
trap cleanup EXIT

# The same mirrors as this machine's apt.
rm -rf "$root" "$out"
mkdir -p "$(dirname "$root")"
source scripts/debian_mirrors.sh
echo "== a fresh Debian 12 build root from: ${mirrors[*]}"
mmdebstrap --quiet --variant=buildd --mode=root --include=lintian bookworm "$root" "${mirrors[@]}"

mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
upstream=$(sed -n '1s/^kesto-converter (\([^-]*\)-.*/\1/p' debian/changelog)
tree=/build/kesto-converter-$upstream
mkdir -p "$root$tree"
tar -c --exclude=./build --exclude=./.git . | tar -x -C "$root$tree"

echo "== apt-get build-dep: only what debian/control names"
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -qq "$tree" >"$root/build/build-dep.log" 2>&1 || {
  tail -n 30 "$root/build/build-dep.log" >&2
  exit 1
}

echo "== dpkg-buildpackage -us -uc -b as an ordinary user"
chroot "$root" useradd --create-home builder
chroot "$root" chown -R builder: /build
epoch=$(git log -1 --format=%ct 2>/dev/null || true)
chroot "$root" su builder -c "cd $tree && ${epoch:+SOURCE_DATE_EPOCH=$epoch} dpkg-buildpackage -us -uc -b" \
  >"$root/build/build.log" 2>&1 || {
  tail -n 20 "$root/build/build.log" | cut -c 1-300 >&2
  echo "dpkg-buildpackage failed in the fresh root" >&2
  exit 1
}

echo "== lintian --pedantic"
chroot "$root" su builder -c "lintian --fail-on error,warning --pedantic --display-info --tag-display-limit 0 /build/*.changes"
mkdir -p "$out"
cp "$root"/build/*.deb "$root"/build/*.changes "$root"/build/*.buildinfo "$root/build/build.log" "$out"/
echo "source package built in a fresh root and checked: $out"
