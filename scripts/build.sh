#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds one flavour: scripts/build.sh [release|asan] ; the program folder is
# build/<flavour>/program. These are development builds: warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."
flavour=${1:-release}
case "$flavour" in
  release) options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan) options=(-DCMAKE_BUILD_TYPE=Debug -DKESTO_SANITIZE=ON -DKESTO_BUILD_GUI=OFF) ;;
  *) echo "unknown flavour $flavour" >&2; exit 2 ;;
esac
options+=(-DKESTO_WERROR=ON)
# A build folder configured before the option existed is configured again.
if [[ ! -f build/$flavour/build.ninja ]] || ! grep -q '^KESTO_WERROR:BOOL=ON$' "build/$flavour/CMakeCache.txt"; then
  cmake -S . -B "build/$flavour" -G Ninja "${options[@]}"
fi
cmake --build "build/$flavour" -j "$(nproc)"
