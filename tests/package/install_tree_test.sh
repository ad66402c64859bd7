#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` lays under a prefix, as the Debian package takes it: the program folder,
# both commands on PATH, the desktop entry, icon, AppStream metainfo, man pages and the completion.
#   install_tree_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { if "$@"; then echo "ok: ${*: -1}"; else fail "$*"; fi; }

cmake --install "$build" --prefix "$prefix" >/dev/null
gui=0
[[ -x "$build/program/kesto-converter" ]] && gui=1

commands=(kesto-convert)
((gui)) && commands+=(kesto-converter)
for command in "${commands[@]}"; do
  check test -L "$prefix/bin/$command"
  [[ "$(readlink "$prefix/bin/$command")" == "../lib/kesto-converter/$command" ]] || fail "$command link: $(readlink "$prefix/bin/$command")"
  check test -x "$prefix/lib/kesto-converter/$command"
done
check test -x "$prefix/lib/kesto-converter/topDecoder"
check test -f "$prefix/lib/kesto-converter/Config/config.ini"

# The command on PATH finds its program folder (tools and profiles) through the link.
profiles=$(HOME="$prefix" "$prefix/bin/kesto-convert" --list-profiles)
[[ "$profiles" == "MP3 - MPEG Layer-3(*.mp3)"* ]] || fail "kesto-convert --list-profiles through the link: $profiles"

# The desktop entry, its icon and the metainfo come with the desktop program.
if ((gui)); then
  desktop=$prefix/share/applications/kesto-converter.desktop
  check test -f "$desktop"
  if command -v desktop-file-validate >/dev/null; then
    out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
    [[ -z "$out" ]] || fail "desktop-file-validate: $out"
  fi
  grep -qx "Exec=$prefix/bin/kesto-converter %F" "$desktop" || fail "Exec: $(grep ^Exec= "$desktop")"
  mime=$(sed -n 's/^MimeType=//p' "$desktop")
  for type in video/x-flv video/mp4 video/x-matroska video/webm audio/mpeg audio/ogg audio/flac audio/x-wav; do
    [[ ";$mime" == *";$type;"* ]] || fail "MimeType lacks $type"
  done
  check test -f "$prefix/share/icons/hicolor/128x128/apps/kesto-converter.png"

  metainfo=("$prefix"/share/metainfo/*.metainfo.xml)
  check test -f "${metainfo[0]}"
  if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "${metainfo[0]}" >/dev/null || fail "appstreamcli validate: $(appstreamcli validate --no-net "${metainfo[0]}")"
  fi
else
  [[ ! -e "$prefix/share/applications/kesto-converter.desktop" ]] || fail "a desktop entry without the program"
fi

pages=(kesto-convert)
((gui)) && pages+=(kesto-converter)
for page in "${pages[@]}"; do
  file=$prefix/share/man/man1/$page.1
  check test -f "$file"
  if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null)
    [[ -z "$warnings" ]] || fail "man $page: $warnings"
  fi
done

completion=$prefix/share/bash-completion/completions/kesto-convert
check test -f "$completion"
bash -n "$completion" || fail "completion syntax"
if [[ -f /usr/share/bash-completion/bash_completion ]]; then
  # Completes as bash would on Tab: options, quality levels, profile names quoted for the shell.
  complete_words() {
    PATH="$prefix/bin:$PATH" HOME="$prefix" bash -c '
      source /usr/share/bash-completion/bash_completion
      source "$1"; shift
      COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
      _kesto_convert kesto-convert "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"
      printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$@"
  }
  [[ "$(complete_words kesto-convert --qu)" == "--quality" ]] || fail "completion of --qu: $(complete_words kesto-convert --qu)"
  [[ "$(complete_words kesto-convert --quality h)" == "high" ]] || fail "completion of --quality h"
  [[ "$(complete_words kesto-convert --profile mp)" == 'MP3\ -\ MPEG\ Layer-3\(\*.mp3\)' ]] ||
    fail "completion of --profile mp: $(complete_words kesto-convert --profile mp)"
fi

if ((failures)); then
  echo "$failures failed"
  exit 1
fi
echo "install tree: all checks passed"
