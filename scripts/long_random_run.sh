#!/usr/bin/env bash
# The long run of the engine's random-input test: the same test as in CTest,
# with many more events. Prints the run's figures (events/s) and the result.
# Usage: scripts/long_random_run.sh [build-dir] [seeds] [events-per-seed]
#   defaults: build-fuzz, 200 seeds, 10000 events each (2 million events)
# A failing seed prints its replay line (VINELARK_FUZZ_SEED=...).
set -euo pipefail
build="${1:-build-fuzz}"
seeds="${2:-200}"
events="${3:-10000}"
bin="$build/bin/engine_stress_tests"
[ -x "$bin" ] || { echo "build first: $bin is missing"; exit 1; }

start=$(date +%s.%N)
set +e
VINELARK_FUZZ_SEEDS="$seeds" VINELARK_FUZZ_EVENTS="$events" \
  "$bin" --gtest_filter='RandomInputs.*' --gtest_brief=1
rc=$?
set -e
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" -v n="$((seeds * events))" \
  'BEGIN { printf "long run: %d events requested, %.1f s wall, %.0f events/s overall\n", n, e - s, n / (e - s) }'
if [ "$rc" -eq 0 ]; then echo "long run: PASSED"; else echo "long run: FAILED"; fi
exit "$rc"
