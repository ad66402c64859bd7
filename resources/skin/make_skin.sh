#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Redraws the skin pictures (resources/skin/*.png) from make_skin.cpp. Needs qt6-base-dev and g++.
# The pictures are committed; the build only copies them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O1 -fPIC -Wall -Wextra -Werror -I"$root/src/ui" "$here/make_skin.cpp" -o "$work/make_skin" \
  $(pkg-config --cflags --libs Qt6Gui)
"$work/make_skin" "$here"
# The program carries the pictures as Qt resources.
{
  echo '<!DOCTYPE RCC>'
  echo '<RCC version="1.0">'
  echo '<qresource prefix="/skin">'
  for picture in "$here"/*.png; do
    name=$(basename "$picture")
    echo "  <file alias=\"$name\">../../../resources/skin/$name</file>"
  done
  echo '</qresource>'
  echo '</RCC>'
} > "$root/src/ui/app/skin.qrc"
ls "$here"/*.png | wc -l | xargs echo "pictures drawn:"
