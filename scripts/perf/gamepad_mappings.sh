#!/usr/bin/env bash
# What the user's gamepad mappings file costs the installed program: for a
# file of each given number of lines (made-up pads, each with a GUID of its
# own, for this platform), PLAY is pressed and, for SECONDS from then, the
# unit's window is pinged as a window manager would (perf_window_ping):
# the longest time it did not answer, and the program's peak resident
# memory (VmHWM) at the end. 0 lines: no file at all.
# Usage: scripts/perf/gamepad_mappings.sh BUILD_DIR [seconds=10] [lines...=0 2000 30000 100000]
set -euo pipefail
build="$(cd "$1" && pwd)"
seconds="${2:-10}"
shift $(($# < 2 ? $# : 2))
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(0 2000 30000 100000)
here="$(cd "$(dirname "$0")" && pwd)"
ping_tool="$build/bin/perf_window_ping"
[ -x "$ping_tool" ] || { echo "build first: $ping_tool is missing"; exit 1; }
. "$here/xvfb.sh"
. "$here/../../tests/installed_program.sh"
install_program "$build"

for lines in "${counts[@]}"; do
  rm -rf "$HOME/.config"
  config="$HOME/.config/Quorvel"
  mkdir -p "$config"
  # "(no sound)" already chosen and the first-run note seen: PLAY goes
  # straight to the unit.
  printf '[General]\nSoundMode=2\nFirstRun=1\n' >"$config/Tandrup.conf"
  if [ "$lines" -gt 0 ]; then
    awk -v n="$lines" 'BEGIN { for (i = 0; i < n; i++)
      printf "05000000%08x00000000%08x,Made-up pad %d,a:b0,b:b1,back:b6,start:b7,dpup:h0.1,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,leftx:a0,lefty:a1,platform:Linux,\n", i, i, i }' \
      >"$config/gamecontrollerdb.txt"
  fi
  bytes="$(stat -c %s "$config/gamecontrollerdb.txt" 2>/dev/null || echo 0)"
  launch_program
  "$ping_tool" 'Vinelark (Ortix, Tabletop) Simulator' "$seconds" >"$work/ping" &
  pinger=$!
  sleep 0.3
  xdotool mousemove $((dx + 134)) $((dy + 365)) click 1 # PLAY
  wait "$pinger" || true
  peak="$(awk '/^VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status" 2>/dev/null || echo '?')"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  said="$(grep -i 'mapping' "$work/log" | head -1 || true)"
  echo "$lines lines ($bytes bytes): $(cat "$work/ping"), peak memory ${peak} MB${said:+; said: $said}"
done
