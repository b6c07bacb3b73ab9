#!/usr/bin/env bash
# The run folder gets the shipped files where the user has none; nothing of
# the user's is overwritten or paired with shipped files.
set -euo pipefail
build=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
work="$build/test-runs/prepare-folder"
rm -rf "$work"
mkdir -p "$work/share"
printf 'grids' >"$work/share/GRATING.NET"
printf 'words' >"$work/share/WORDS.WRD"
printf 'clues' >"$work/share/WORDS.DSC"
fail() { echo "FAIL: $*" >&2; exit 1; }

# A fresh folder gets everything.
"$root/scripts/prepare-folder" "$work/share" "$work/fresh"
[ "$(cat "$work/fresh/GRATING.NET")" = grids ] || fail "library not copied"
[ "$(cat "$work/fresh/WORDS.WRD")" = words ] || fail "word file not copied"
[ "$(cat "$work/fresh/WORDS.DSC")" = clues ] || fail "text file not copied"

# A user's own files stay, whatever the case of their names; a word file of
# the user's does not get the shipped text file beside it.
mkdir -p "$work/own"
printf 'mine' >"$work/own/words.wrd"
printf 'my grids' >"$work/own/Grating.Net"
"$root/scripts/prepare-folder" "$work/share" "$work/own"
[ "$(cat "$work/own/words.wrd")" = mine ] || fail "user's word file changed"
[ "$(cat "$work/own/Grating.Net")" = "my grids" ] || fail "user's library changed"
[ ! -e "$work/own/WORDS.DSC" ] || fail "shipped clues paired with the user's words"
[ ! -e "$work/own/WORDS.WRD" ] || fail "shipped words beside the user's"
[ ! -e "$work/own/GRATING.NET" ] || fail "second library"

# Running it again changes nothing.
printf 'edited' >"$work/fresh/WORDS.DSC"
"$root/scripts/prepare-folder" "$work/share" "$work/fresh"
[ "$(cat "$work/fresh/WORDS.DSC")" = edited ] || fail "overwrote a file"
echo ok
