#!/usr/bin/env bash
# Debian's RetroArch starts the core (-L) under a private X server, runs 300
# frames and takes a screenshot of the core's frame: the unit as made (off),
# at the core's default size and look, the renderer's own picture pixel for
# pixel.
# Usage: retroarch_test.sh BUILD_DIR FRAME_DUMP
set -euo pipefail
build="$1" dump="$2"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
FRAMES=300 bash "$here/../../scripts/retroarch_screenshot.sh" "$build" "$work" 1 off >"$work/log" 2>&1 ||
  { cat "$work/log"; echo "FAIL: RetroArch did not run the core"; exit 1; }
"$dump" 1 0 "$work/expected.ppm"
[ "$(identify -format %wx%h "$work/retroarch-core.png")" = 516x579 ] ||
  { echo "FAIL: the shot is $(identify -format %wx%h "$work/retroarch-core.png")"; exit 1; }
differ="$(compare -metric AE "$work/retroarch-core.png" "$work/expected.ppm" null: 2>&1 || true)"
[ "$differ" = 0 ] || { echo "FAIL: $differ pixels differ from the renderer's frame"; exit 1; }
echo "RetroArch ran 300 frames of the core; its shot is the renderer's frame"
