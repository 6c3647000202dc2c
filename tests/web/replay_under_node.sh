#!/usr/bin/env bash
# replay_under_node.sh REPLAY_JS REPLAYS: the replay program compiled to
# WebAssembly, run by Node, prints every recorded game's trace byte for byte.
set -euo pipefail
program="$1" replays="$2"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
status=0
for game in "$replays"/*.txt; do
  # Node's own fetch would take the wasm file's path for a URL.
  node --no-experimental-fetch "$program" "$game" >"$out"
  if cmp -s "$out" "${game%.txt}.trace"; then
    echo "same trace: $(basename "$game")"
  else
    echo "DIFFERENT trace: $(basename "$game")"
    diff "$out" "${game%.txt}.trace" | head -5
    status=1
  fi
done
exit $status
