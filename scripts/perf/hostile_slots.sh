#!/usr/bin/env bash
# What a state slot the user did not make costs the installed program: the
# slot holds each given kind, PLAY is pressed, F7 loads the slot a moment
# later, and for SECONDS from PLAY the unit's window is pinged as a window
# manager would (perf_window_ping): the longest time it did not answer, and
# the program's peak resident memory (VmHWM) at the end. The program runs
# under a limit of 4 GB of address space, so a build that reads a device
# for ever fails there rather than taking the machine.
# The kinds:
#   state_59mb  a state of 59 MB (made-up presses for hours, sealed)
#   dev_zero    a link to /dev/zero
#   state_15mb  a state of 15 MB, below the largest one read (16 MB)
#   state_1h    a state of about an hour of play (870 kB), for comparison
# Usage: scripts/perf/hostile_slots.sh BUILD_DIR [seconds=6] [kinds...]
# (BUILD_DIR/bin/vinelark may be another build's program: VINELARK=path.)
set -euo pipefail
build="$(cd "$1" && pwd)"
seconds="${2:-6}"
shift $(($# < 2 ? $# : 2))
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(state_1h state_15mb state_59mb dev_zero)
here="$(cd "$(dirname "$0")" && pwd)"
ping_tool="$build/bin/perf_window_ping"
seal="$build/bin/perf_seal_state"
for tool in "$ping_tool" "$seal"; do [ -x "$tool" ] || { echo "build first: $tool is missing"; exit 1; }; done
. "$here/xvfb.sh"
. "$here/../../tests/installed_program.sh"
install_program "$build"
program="${VINELARK:-$work/prefix/libexec/vinelark/vinelark}"

# A game of `presses` made-up presses 10 ms apart, with draws for all of it.
made_up_state() {
  {
    printf '# Vinelark state, rules 1\n# game A, score 0\n# saved 2026-12-30 12:00\nsound off\nrandom'
    awk 'BEGIN { for (i = 0; i < 200000; ++i) printf " %d", i % 7; printf "\n" }'
    printf '0 power\n300 start down\n1000 start up\n'
    awk -v n="$1" 'BEGIN { for (i = 0; i < n; ++i) { t = 1200 + i * 20; printf "%d key Left down\n%d key Left up\n", t, t + 10 }
                          printf "%d end\n", 1200 + n * 20 + 20 }'
  } | "$seal"
}

for kind in "${kinds[@]}"; do
  rm -rf "$HOME/.config"
  config="$HOME/.config/Quorvel"
  mkdir -p "$config/states"
  printf '[General]\nSoundMode=2\nFirstRun=1\n' >"$config/Tandrup.conf"
  slot="$config/states/state1.txt"
  case "$kind" in
    state_59mb) made_up_state 1360000 >"$slot" ;;
    state_15mb) made_up_state 345000 >"$slot" ;;
    state_1h) made_up_state 12000 >"$slot" ;;
    dev_zero) ln -s /dev/zero "$slot" ;;
  esac
  (cd / && ulimit -v 4000000 && exec "$program" >"$work/log" 2>&1) &
  pid=$!
  dialog="$(timeout 20 xdotool search --sync --onlyvisible --name 'About Vinelark' | sed -n 1p)"
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  "$ping_tool" 'Vinelark (Ortix, Tabletop) Simulator' "$seconds" >"$work/ping" &
  pinger=$!
  sleep 0.3
  xdotool mousemove $((X + 134)) $((Y + 365)) click 1 # PLAY
  sleep 1.5
  main_window
  xdotool mousemove $((mx + 258)) $((my + 300)) key F7
  wait "$pinger" || true
  peak="$(awk '/^VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status" 2>/dev/null || echo '?')"
  alive=yes
  kill -0 "$pid" 2>/dev/null || alive="no (ended: $(tail -1 "$work/log"))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  bytes="$(stat -L -c %s "$slot" 2>/dev/null || echo '?')"
  echo "$kind ($bytes bytes): $(cat "$work/ping"), peak memory ${peak} MB, running at the end: $alive"
done
