#!/usr/bin/env bash
# What the undo of a save costs: F5 into an empty slot, over a full one
# (the old state read first and kept), and the undo (perf_save_probe).
# Usage: scripts/perf/undo_save.sh BUILD_DIR
set -euo pipefail
probe="$1/bin/perf_save_probe"
[ -x "$probe" ] || { echo "build first: $probe is missing"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" HOME="$work" "$probe" 2>/dev/null
