#!/usr/bin/env bash
# Engine movement ticks per second (headless, a busy game B field).
# Usage: scripts/perf/engine_ticks.sh BUILD_DIR
set -euo pipefail
bench="$1/bin/bench_tick"
[ -x "$bench" ] || { echo "build first (with VINELARK_BENCHMARKS): $bench is missing"; exit 1; }
table="$("$bench" --benchmark_min_time=2 2>/dev/null)"
echo "$table"
echo "$table" | awk '/^BM_/ { for (i = 1; i <= NF; ++i) if ($i ~ /^ticks_per_s=/) { sub("ticks_per_s=", "", $i); print "engine movement ticks per second, " $1 ": " $i } }'
