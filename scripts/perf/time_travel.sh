#!/usr/bin/env bash
# A rewind step and a state load at 1, 10 and 60 minutes into a game the
# test bot plays, and the memory of the hour's recording with its moments.
# Usage: scripts/perf/time_travel.sh BUILD_DIR
set -euo pipefail
probe="$1/bin/time_travel_probe"
[ -x "$probe" ] || { echo "build first: $probe is missing"; exit 1; }
"$probe"
