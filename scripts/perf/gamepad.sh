#!/usr/bin/env bash
# The gamepad service's figures on the offscreen platform: wake-ups per
# second with no pad (counted as the voluntary context switches of every
# thread of the probe, with and without the service), and the time from a
# virtual pad's button press to the service's key-down.
# Usage: scripts/perf/gamepad.sh BUILD_DIR [seconds=10] [presses=300] [max-wakeups/s] [max-ms]
# With limits the status is 1 when a figure is above its limit.
set -euo pipefail
build="$1"
seconds="${2:-10}"
presses="${3:-300}"
probe="$build/bin/gamepad_probe"
[ -x "$probe" ] || { echo "build first: $probe is missing"; exit 1; }
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$(mktemp -d)"
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
status=0
"$probe" idle "$seconds" ${4:-} || status=1
"$probe" latency "$presses" ${5:-} || status=1
exit $status
