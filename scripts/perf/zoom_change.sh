#!/usr/bin/env bash
# The time a change of the unit's size takes, repaint included, on the
# offscreen platform.
# Usage: scripts/perf/zoom_change.sh BUILD_DIR
set -euo pipefail
probe="$1/bin/face_zoom_probe"
[ -x "$probe" ] || { echo "build first: $probe is missing"; exit 1; }
XDG_RUNTIME_DIR="$(mktemp -d)" QT_QPA_PLATFORM=offscreen "$probe"
