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

# Installed as someone whose umask lets nobody else read: every folder and file must still be
# readable by all, as a system-wide install needs.
(umask 077 && cmake --install "$build" --prefix "$prefix" >/dev/null)
unreadable=$(find "$prefix" -mindepth 1 \( -type d ! -perm -0755 \) -o \( -type f ! -perm -0444 \))
[[ -z "$unreadable" ]] || fail "not readable by all after an install under umask 077: $unreadable"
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
for language in de es fr; do
  check test -f "$prefix/lib/kesto-converter/translations/kesto-converter_$language.qm"
done
# The catalogues are found beside the program, also through the link on PATH.
usage=$(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=de_DE.UTF-8 "$prefix/bin/kesto-convert" --help | head -n1)
[[ "$usage" == "Aufruf: kesto-convert [Optionen] FILE..." ]] || fail "kesto-convert --help in German: $usage"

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

# One version everywhere: the programs, the metainfo with its release date, the man pages and the
# help page show the project's version, and the Debian changelog packages it.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
release_date=$(sed -n "s/^## $version (\\([0-9-]*\\))\$/\\1/p" "$source_dir/NEWS.md")
[[ -n "$version" && -n "$release_date" ]] || fail "version '$version' without a dated entry in NEWS.md"
# The Debian package's version is the changelog's: its upstream part must be the project's.
packaged=$(sed -n '1s/^kesto-converter (\([^)]*\)).*/\1/p' "$source_dir/debian/changelog")
[[ "${packaged%-*}" == "$version" ]] || fail "debian/changelog packages $packaged, the project is $version"
programs=(kesto-convert topDecoder)
((gui)) && programs+=(kesto-converter preview)
for program in "${programs[@]}"; do
  shown=$("$prefix/lib/kesto-converter/$program" --version </dev/null 2>&1 | head -1) || true
  [[ "$shown" == "$program $version"* ]] || fail "$program --version: $shown"
done
if ((gui)); then
  grep -q "<release version=\"$version\" date=\"$release_date\"/>" "${metainfo[0]}" ||
    fail "metainfo release: $(grep '<release ' "${metainfo[0]}")"
  grep -q "User guide for version $version<" "$prefix/lib/kesto-converter/kesto-converter-help.html" ||
    fail "help page version: $(grep -o 'User guide for version [^<]*' "$prefix/lib/kesto-converter/kesto-converter-help.html")"
fi

pages=(kesto-convert)
((gui)) && pages+=(kesto-converter)
for page in "${pages[@]}"; do
  file=$prefix/share/man/man1/$page.1
  check test -f "$file"
  grep -q "^\\.TH [A-Z-]* 1 \"$release_date\" \"kesto-converter $version\"" "$file" || fail "man $page: $(grep '^\.TH' "$file")"
  # Every long option the program's help lists is in its man page.
  for option in $("$prefix/lib/kesto-converter/$page" --help </dev/null 2>/dev/null | grep -o -- '--[a-z][a-z0-9.-]*[a-z0-9]' | sort -u); do
    grep -qF -- "${option//-/\\-}" "$file" || fail "man $page lacks $option"
  done
  if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null)
    [[ -z "$warnings" ]] || fail "man $page: $warnings"
  fi
done

completion=$prefix/share/bash-completion/completions/kesto-convert
check test -f "$completion"
# Every long option the help lists is among the words completed after "-".
offered=" $(sed -n "/compgen -W '--/,/'/p" "$completion" | tr -s "' \n" ' ') "
for option in $("$prefix/lib/kesto-converter/kesto-convert" --help | grep -o -- '--[a-z][a-z0-9.-]*[a-z0-9]' | sort -u); do
  [[ "$offered" == *" $option "* ]] || fail "completion lacks $option"
done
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
