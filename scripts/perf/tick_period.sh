#!/usr/bin/env bash
# The measured period of the game tick in the real window under Xvfb.
# Usage: scripts/perf/tick_period.sh BUILD_DIR [seconds=60] [tolerance-ms]
# With a tolerance the status is 1 when the mean is further than that from 300 ms.
set -euo pipefail
build="$1"
seconds="${2:-60}"
tolerance="${3:-}"
probe="$build/bin/face_tick_probe"
[ -x "$probe" ] || { echo "build first: $probe is missing"; exit 1; }
. "$(dirname "$0")/xvfb.sh"
QT_QPA_PLATFORM=xcb "$probe" "$seconds" $tolerance
