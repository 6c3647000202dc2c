#!/usr/bin/env bash
# Start-up of the installed program beside the bare Qt program of the same
# size (perf_bare_window), run after run:
# - launch to start-up dialog on the screen: mapped, and painted (its texts
#   are there, not just a blank window); perf_dialog_wait launches the
#   program and polls the X server every millisecond or so;
# - a click on PLAY to the unit painted on the screen, on a second run (the
#   sound choice "(no sound)" stored, no first-run note); perf_play_wait
#   clicks through the X server's test extension and reads the screen
#   about every 0.2 ms.
# ZOOM (percent: 100, 150, 200, 300) is the unit's stored size.
# Usage: scripts/perf/startup_time.sh BUILD_DIR [runs=10] [ZOOM=100]
set -euo pipefail
build="$(cd "$1" && pwd)"
runs="${2:-10}"
zoom="${3:-100}"
here="$(cd "$(dirname "$0")" && pwd)"
# Room for the unit at 3x.
[ "$zoom" -le 100 ] || export XVFB_SCREEN="${XVFB_SCREEN:-2048x1800}"
. "$here/xvfb.sh"
. "$here/../../tests/installed_program.sh"
install_program "$build"
for tool in perf_dialog_wait perf_play_wait perf_bare_window; do
  [ -x "$build/bin/$tool" ] || { echo "build first: $build/bin/$tool is missing"; exit 1; }
done
config="$HOME/.config/Quorvel/Tandrup.conf"
mkdir -p "$(dirname "$config")"
dialog='About Vinelark (Tabletop)...' unit='Vinelark (Ortix, Tabletop) Simulator'
bare="$build/bin/perf_bare_window"

names=(mapped painted play bare_mapped bare_painted bare_play)
declare -A all
for run in $(seq "$runs"); do
  # A first run: nothing stored but the size.
  printf '[General]\nZoom=%s\n' "$zoom" >"$config"
  read -r mapped painted <<<"$(cd / && "$build/bin/perf_dialog_wait" "$dialog" "$work/prefix/games/vinelark")"
  read -r bare_mapped bare_painted <<<"$("$build/bin/perf_dialog_wait" 'Bare dialog' "$bare" "$zoom")"
  printf '[General]\nSoundMode=2\nFirstRun=1\nZoom=%s\n' "$zoom" >"$config"
  play="$(cd / && "$build/bin/perf_play_wait" "$dialog" "$unit" 134 365 "$work/prefix/games/vinelark")"
  bare_play="$("$build/bin/perf_play_wait" 'Bare dialog' 'Bare window' 134 365 "$bare" "$zoom")"
  echo "run $run: dialog mapped $mapped ms, painted $painted ms, PLAY to the unit $play ms;" \
    "bare: $bare_mapped ms, $bare_painted ms, $bare_play ms"
  for n in "${names[@]}"; do all[$n]+="${!n} "; done
  sleep 0.3
done
stats() {
  printf '%s\n' $1 | sort -n | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "median %s ms, min %s ms, max %s ms", m, v[1], v[NR] }'
}
echo "size ${zoom} %, $runs runs:"
echo "start to dialog mapped:     $(stats "${all[mapped]}"); bare Qt program $(stats "${all[bare_mapped]}")"
echo "start to dialog painted:    $(stats "${all[painted]}"); bare Qt program $(stats "${all[bare_painted]}")"
echo "PLAY to the unit painted:   $(stats "${all[play]}"); bare Qt program $(stats "${all[bare_play]}")"
