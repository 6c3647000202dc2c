#!/usr/bin/env bash
# The memory the window's always-on recording takes per input and draw.
# Usage: scripts/perf/recording_memory.sh BUILD_DIR
set -euo pipefail
probe="$1/bin/recording_probe"
[ -x "$probe" ] || { echo "build first: $probe is missing"; exit 1; }
"$probe"
