#!/usr/bin/env bash
# CPU used by the real main window under Xvfb: 60 s of a climb with rubbers
# running (the man waits safely on a ladder stub), then 60 s powered off.
# Usage: scripts/bench_window_cpu.sh [build-dir] [seconds]
set -euo pipefail
build="${1:-build}"
seconds="${2:-60}"
probe="$build/bin/face_xcb_probe"
[ -x "$probe" ] || { echo "build first: $probe is missing"; exit 1; }
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -br -nolisten tcp >/dev/null 2>&1 &
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work"

"$probe" 100 100 >/dev/null 2>&1 &
pid=$!
wid="$(xdotool search --sync --onlyvisible --name 'Vinelark probe' | head -1)"
sleep 1
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz="$(getconf CLK_TCK)"

xdotool mousemove 330 561 click 1              # power on
sleep 0.3
xdotool mousemove 453 557 mousedown 1; sleep 0.2; xdotool mouseup 1   # start
sleep 4.6                                       # the start sequence
xdotool windowfocus --sync "$wid" key Left; sleep 0.5; xdotool key Up   # onto the stub at (8,1)
sleep 0.5

t0="$(ticks)"; s0="$(date +%s.%N)"
sleep "$seconds"
t1="$(ticks)"; s1="$(date +%s.%N)"
percent() { awk -v t="$1" -v hz="$hz" -v s="$2" 'BEGIN { printf "%.2f", 100 * t / hz / s }'; }
playing="$(percent $((t1 - t0)) "$(awk -v a="$s0" -v b="$s1" 'BEGIN { print b - a }')")"

xdotool mousemove 330 561 click 1              # power off
sleep 1
t2="$(ticks)"; s2="$(date +%s.%N)"
sleep "$seconds"
t3="$(ticks)"; s3="$(date +%s.%N)"
off="$(percent $((t3 - t2)) "$(awk -v a="$s2" -v b="$s3" 'BEGIN { print b - a }')")"
rss="$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")"

echo "CPU while a climb runs: ${playing} % of one core over ${seconds} s"
echo "CPU while powered off:  ${off} % of one core over ${seconds} s"
echo "peak resident memory:   $((rss / 1024)) MB"
