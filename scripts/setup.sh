#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that are missing; quick when everything is there.
#   scripts/setup.sh          what building and running the program needs
#   scripts/setup.sh --test   and what the tests and benchmarks need
#   scripts/setup.sh --package  and what building and checking the Debian package needs
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev libavfilter-dev
  libmpv-dev libxcb1-dev libjemalloc-dev
  xdg-utils fonts-dejavu-core
)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(libgtest-dev xvfb xauth openbox ffmpeg python3-dbusmock dbus x11-utils imagemagick xdotool procps
            mp3val parallel appstream desktop-file-utils bash-completion man-db time stress-ng
            libglib2.0-bin shared-mime-info)
fi
if [[ "${1:-}" == "--package" ]]; then
  packages+=(dpkg-dev debhelper binutils file lintian appstream desktop-file-utils)
fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
