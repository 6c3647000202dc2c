#!/usr/bin/env bash
# Every performance figure in turn (about half an hour). Run on an idle
# machine: the CPU and timing figures share the cores with anything else.
# Usage: scripts/perf/all.sh BUILD_DIR
set -euo pipefail
build="$1"
here="$(cd "$(dirname "$0")" && pwd)"
status=0
run() {
  echo "== $1"
  "$here/$1" "$build" "${@:2}" || { echo "$1 failed"; status=1; }
}
run engine_ticks.sh
run startup_time.sh 5
run startup_time.sh 5 300
run tick_period.sh 60
run window_cpu.sh 60
run window_cpu.sh 60 "" 100 0 bare
run window_cpu.sh 60 "" 300 0
run window_cpu.sh 60 "" 300 0 bare
run memory_peak.sh 180
run recording_memory.sh
run time_travel.sh
run undo_save.sh
run zoom_change.sh
run gamepad.sh
run exit_time.sh 5 0
run exit_time.sh 5 2
run big_playback.sh
run gamepad_mappings.sh 15
run hostile_slots.sh 6
run web.sh 10
run video.sh
run libretro_core.sh
run web_time_travel.sh
exit $status
