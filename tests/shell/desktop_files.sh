#!/usr/bin/env bash
# What a desktop makes of the installed files: the desktop entry opens a
# file (%f) of the recorded games' type, and that type, installed for
# shared-mime-info, is told by a file's first line: a saved game, a saved
# state, a game under any name; other text stays text. No X server.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
cleanup() { rm -rf "$work"; }
trap cleanup EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
type=application/x-vinelark-recording

entry="$(ls "$work"/prefix/share/applications/*.desktop)"
desktop-file-validate "$entry" || fail "desktop-file-validate"
grep -qx 'Exec=vinelark %f' "$entry" || fail "the entry does not open a file: $(grep Exec "$entry")"
grep -qx "MimeType=$type;" "$entry" || fail "the entry opens no recorded games: $(grep MimeType "$entry")"
xml="$(ls "$work"/prefix/share/mime/packages/*.xml)"
update-mime-database "$work/prefix/share/mime" 2>"$work/err" || fail "update-mime-database: $(cat "$work/err")"

# name | first line | type
files=(
  "game|# Vinelark 1.0, a game kept by the window|$type"
  "page game|# Vinelark 1.0, a game kept by the web page|$type"
  "state|# Vinelark state, rules 3|$type"
  "comment|# Vinelark's notes, not a game|text/plain"
  "note|Vinelark 1.0, a game kept by the window|text/plain"
  "empty||text/plain"
)
for row in "${files[@]}"; do
  IFS='|' read -r name first want <<<"$row"
  # No .txt: a desktop goes by the name first, and a .txt is text to it.
  printf '%s\nsound on\n' "$first" >"$work/$name"
  got="$(XDG_DATA_HOME="$work/none" XDG_DATA_DIRS="$work/prefix/share:/usr/share" \
    gio info -a standard::content-type "$work/$name" | sed -n 's/.*standard::content-type: //p')"
  [ "$got" = "$want" ] || fail "$name: $got, not $want"
done
grep -q 'sub-class-of type="text/plain"' "$xml" || fail "a recorded game is no longer text to an editor"

[ "$failures" = 0 ] || exit 1
echo "desktop entry opens $type; ${#files[@]} files told apart by their first line"
