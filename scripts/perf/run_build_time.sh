#!/usr/bin/env bash
# How long ./run takes from nothing (no build-run/) to the program started,
# for one or more source trees, round after round so that a busy machine
# weighs on each alike: the program is started with --version, which ends
# at once. The trees' package tools must be in place already (a tree whose
# setup would still install something is timed with it).
# Usage: scripts/perf/run_build_time.sh TREE... [ROUNDS=2 in the environment]
set -euo pipefail
rounds="${ROUNDS:-2}"
[ $# -gt 0 ] || { echo "usage: $0 TREE..."; exit 2; }
declare -A all
for round in $(seq "$rounds"); do
  for tree in "$@"; do
    rm -rf "$tree/build-run"
    start=$(date +%s%N)
    (cd "$tree" && ./run --version >/dev/null)
    took=$((($(date +%s%N) - start) / 1000000))
    targets=$(cmake --build "$tree/build-run" --target help | grep -c '^\.\.\. ' || true)
    echo "round $round: $tree: ${took} ms ($targets targets listed)"
    all[$tree]+="$took "
  done
done
for tree in "$@"; do
  echo "$tree: $(printf '%s\n' ${all[$tree]} | sort -n | awk '{ v[NR] = $1 } END { printf "median %.1f s, min %.1f s, max %.1f s over %d rounds", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) / 1000, v[1] / 1000, v[NR] / 1000, NR }')"
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
