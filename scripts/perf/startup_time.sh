#!/usr/bin/env bash
# Time from launching the installed program until its start-up dialog is on
# the screen: mapped, and painted (its texts are there, not just a blank
# window). perf_dialog_wait launches it and polls the X server every
# millisecond or so.
# Usage: scripts/perf/startup_time.sh BUILD_DIR [runs=10]
set -euo pipefail
build="$(cd "$1" && pwd)"
runs="${2:-10}"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/xvfb.sh"
. "$here/../../tests/installed_program.sh"
install_program "$build"
wait_tool="$build/bin/perf_dialog_wait"
[ -x "$wait_tool" ] || { echo "build first: $wait_tool is missing"; exit 1; }

mapped_all=() painted_all=()
for run in $(seq "$runs"); do
  read -r mapped painted <<<"$(cd / && "$wait_tool" 'About Vinelark (Tabletop)...' "$work/prefix/games/vinelark")"
  [ -n "$painted" ] || { echo "run $run: no painted dialog"; exit 1; }
  echo "run $run: mapped after $mapped ms, painted after $painted ms"
  mapped_all+=("$mapped") painted_all+=("$painted")
  sleep 0.5
done
stats() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "median %s ms, min %s ms, max %s ms", m, v[1], v[NR] }'; }
echo "start to dialog mapped:  $(stats "${mapped_all[@]}") over $runs runs"
echo "start to dialog painted: $(stats "${painted_all[@]}") over $runs runs"
