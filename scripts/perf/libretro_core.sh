#!/usr/bin/env bash
# The libretro core's cost per frame, loaded with dlopen as a frontend loads
# it, at every size, with the dark segments off and visible; a frame lasts
# 16.7 ms. The machine's load is printed beside it.
# Usage: scripts/perf/libretro_core.sh BUILD_DIR
set -euo pipefail
probe="$1/bin/libretro_core_probe"
[ -x "$probe" ] || { echo "build first: $probe is missing"; exit 1; }
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
"$probe"
