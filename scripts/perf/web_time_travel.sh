#!/usr/bin/env bash
# The web page's time travel, in headless Chromium on 127.0.0.1: states of
# 1, 10 and 60 minutes of the test bot's game (made by time_travel_probe)
# loaded with F7, then Backspace held for a second and F5: the load, each
# rewind step and the save, and the memory of the moments kept. About a
# minute.
# Usage: scripts/perf/web_time_travel.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
build="$1"
cmake --build "$build" --target web-site time_travel_probe >/dev/null
states="$(mktemp -d)"
trap 'rm -rf "$states"' EXIT
"$build/bin/time_travel_probe" "$states" >/dev/null
node scripts/perf/web_time_travel.mjs "$build/site" "$states"
