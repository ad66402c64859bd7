#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The catalogues of the program's texts, resources/translations/kesto-converter_LANG.ts.
#   scripts/translations.sh           brings every catalogue up to date with the code (lupdate)
#   scripts/translations.sh --check   changes nothing; fails when lupdate would change a catalogue or
#                                     when a message is unfinished (the check CI runs)
# Catalogues keep no source locations, so that moving code changes no catalogue; texts no longer
# in the code are dropped.
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=${LUPDATE:-/usr/lib/qt6/bin/lupdate}
catalogues=(resources/translations/kesto-converter_*.ts)
update() { "$lupdate" -silent -locations none -no-obsolete -extensions cpp,h src -ts "$@"; }

if [[ "${1:-}" != --check ]]; then
  update "${catalogues[@]}"
  exit 0
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
copies=()
for catalogue in "${catalogues[@]}"; do
  cp "$catalogue" "$scratch/"
  copies+=("$scratch/$(basename "$catalogue")")
done
update "${copies[@]}"
status=0
for catalogue in "${catalogues[@]}"; do
  if ! diff -u "$catalogue" "$scratch/$(basename "$catalogue")"; then
    echo "$catalogue is not current with the code: run scripts/translations.sh and translate what it adds" >&2
    status=1
  fi
  unfinished=$(grep -c 'type="unfinished"' "$catalogue" || true)
  if [[ "$unfinished" != 0 ]]; then
    echo "$catalogue has $unfinished unfinished message(s)" >&2
    status=1
  fi
done
exit $status
