#!/usr/bin/env bash
# Peak resident memory (VmHWM) of the installed program after a few minutes
# of play by a random user (the soak test does the playing).
# Usage: scripts/perf/memory_peak.sh BUILD_DIR [seconds=180]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$(bash "$root/tests/face/soak_random_user.sh" "$1" "${2:-180}")" || { echo "$out"; exit 1; }
echo "$out" >&2
echo "$out" | awk '/VmHWM/ { for (i = 1; i < NF; ++i) if ($i == "VmHWM") printf "peak resident memory (VmHWM): %.1f MB\n", $(i + 1) / 1024 }'
