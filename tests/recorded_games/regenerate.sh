#!/bin/sh
# Writes the expected trace of every recorded game in this folder with the
# vinelark-replay of BUILD_DIR: tests/recorded_games/regenerate.sh BUILD_DIR
set -eu
if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
replay="$1/bin/vinelark-replay"
if [ ! -x "$replay" ]; then
  echo "$0: no $replay; build the vinelark-replay target first" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
for recording in "$here"/*.txt; do
  trace="${recording%.txt}.trace"
  "$replay" "$recording" > "$trace.new"
  mv "$trace.new" "$trace"
  echo "$trace"
done
