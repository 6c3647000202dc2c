#!/usr/bin/env bash
# The time a change of the unit's size takes, repaint included, on the
# offscreen platform, on a screen where every size fits.
# Usage: scripts/perf/zoom_change.sh BUILD_DIR
set -euo pipefail
probe="$1/bin/face_zoom_probe"
[ -x "$probe" ] || { echo "build first: $probe is missing"; exit 1; }
screen="$(cd "$(dirname "$0")/../.." && pwd)/tests/support/screens/large.json"
XDG_RUNTIME_DIR="$(mktemp -d)" QT_QPA_PLATFORM="offscreen:configfile=$screen" "$probe"
