#!/usr/bin/env bash
# CPU used by the installed program's window under Xvfb: a climb with
# rubbers running while the man waits on a ladder stub, then powered off.
# ZOOM (percent: 100, 150, 200, 300) and UNLIT (0 off, 1 faint, 2 visible)
# are stored as the window's options before it starts. With PROGRAM "bare"
# the same is measured of the bare Qt program of the same size
# (perf_bare_window: six small segments changed every 300 ms, then stopped).
# "full" as the seventh argument plays full screen (F11) on a 1920x1080
# screen, the unit at 1.5x.
# Usage: scripts/perf/window_cpu.sh BUILD_DIR [seconds=60] [screenshot.png] [ZOOM=100] [UNLIT=0] [PROGRAM=vinelark] [full]
set -euo pipefail
build="$1"
seconds="${2:-60}"
shot="${3:-}"
zoom="${4:-100}"
unlit="${5:-0}"
program="${6:-vinelark}"
full="${7:-}"
here="$(cd "$(dirname "$0")" && pwd)"
# Room for the unit at 3x.
[ "$zoom" -le 100 ] || export XVFB_SCREEN="${XVFB_SCREEN:-2048x1800}"
[ -z "$full" ] || export XVFB_SCREEN=1920x1080
. "$here/xvfb.sh"
. "$here/../../tests/installed_program.sh"
install_program "$build"
if [ "$zoom" != 100 ] || [ "$unlit" != 0 ]; then
  mkdir -p "$HOME/.config/Quorvel"
  printf '[General]\nZoom=%s\nUnlitSegments=%s\n' "$zoom" "$unlit" >"$HOME/.config/Quorvel/Tandrup.conf"
fi
size() { echo $(( ($1 * zoom + 99) / 100 )); }
if [ "$program" = bare ]; then
  "$build/bin/perf_bare_window" "$zoom" &
  pid=$!
  dialog="$(timeout 20 xdotool search --sync --onlyvisible --name 'Bare dialog' | head -1)"
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  xdotool mousemove $((X + 134)) $((Y + 365)) click 1
  wid="$(timeout 20 xdotool search --sync --onlyvisible --name 'Bare window' | head -1)"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  mx=$X my=$Y
else
  start_program "$(size 516)" "$(size 579)"
fi
# A point of the unit given at 1x, on the screen at this size.
mx0="$mx" my0="$my"
shown="$zoom"
if [ -n "$full" ]; then
  # Full screen: 1.5x (774x869) centred on 1920x1080.
  xdotool mousemove $((mx + 258)) $((my + 300)) key F11; sleep 1.5
  mx0=573 my0=105 shown=150 mx=573 my=105
fi
at() { echo $((mx0 + $1 * shown / 100)) $((my0 + $2 * shown / 100)); }
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
# Wake-ups: the times the program's main thread (the event loop, where the
# game's clock and every timer run) gave up the CPU to wait. Other threads
# come and go, and a gone thread's count would vanish from a sum.
wakeups() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$pid/status"; }
rate() { awk -v n="$1" -v a="$2" -v b="$3" 'BEGIN { printf "%.2f", n / (b - a) }'; }
hz="$(getconf CLK_TCK)"
percent() { awk -v t="$1" -v hz="$hz" -v a="$2" -v b="$3" 'BEGIN { printf "%.2f", 100 * t / hz / (b - a) }'; }

if [ "$program" = bare ]; then
  sleep 1  # its segments run from PLAY on
else
  xdotool mousemove $(at 230 461) click 1; sleep 0.3                       # power on
  xdotool mousemove $(at 353 457) mousedown 1; sleep 0.2; xdotool mouseup 1
  sleep 4.8                                                                # the start scene
  # Keys go to the window under the pointer. Left, then Up onto the stub at
  # (8,1): no rubber reaches him there until the time runs out after a minute.
  xdotool mousemove $(at 258 300) key Left; sleep 0.5; xdotool key Up
  sleep 0.5
fi

t0="$(ticks)"; w0="$(wakeups)"; s0="$(date +%s.%N)"
sleep "$seconds"
t1="$(ticks)"; w1="$(wakeups)"; s1="$(date +%s.%N)"
# What the climb looked like at the end, to check the game really ran.
[ -z "$shot" ] || import -window root -crop "$((516 * shown / 100))x$((579 * shown / 100))+$mx+$my" +repage "$shot"
playing="$(percent $((t1 - t0)) "$s0" "$s1")"

xdotool mousemove $(at 230 461) click 1                                    # power off (bare: stop)
sleep 1
t2="$(ticks)"; w2="$(wakeups)"; s2="$(date +%s.%N)"
sleep "$seconds"
t3="$(ticks)"; w3="$(wakeups)"; s3="$(date +%s.%N)"
off="$(percent $((t3 - t2)) "$s2" "$s3")"
what="size ${shown} %${full:+, full screen}, unlit segments ${unlit}"
echo "$program window CPU while a climb runs (${what}): ${playing} % of one core over ${seconds} s, $(rate $((w1 - w0)) "$s0" "$s1") wake-ups/s"
echo "$program window CPU while powered off  (${what}): ${off} % of one core over ${seconds} s, $(rate $((w3 - w2)) "$s2" "$s3") wake-ups/s"
