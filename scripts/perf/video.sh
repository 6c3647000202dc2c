#!/usr/bin/env bash
# How fast vinelark-replay makes a video of a recorded game, on one core
# (taskset): for each format and size, the wall and CPU time, how many
# times faster than the game's own length, and the file's size.
# Usage: scripts/perf/video.sh BUILD_DIR [RECORDED_GAME.txt] [SIZES]
# (at first the longest recorded game, sizes "1 2 3").
set -euo pipefail
build="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")/../.." && pwd)"
game="${2:-$here/tests/recorded_games/a_levels_to_12_and_back_to_9.txt}"
sizes="${3:-1 2 3}"
replay="$build/bin/vinelark-replay"
[ -x "$replay" ] || { echo "build first: $replay is missing"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The game's length: its last line's millisecond (its end).
length_ms="$(grep -E '^[0-9]+ ' "$game" | tail -1 | cut -d' ' -f1)"
core="$(( $(nproc) - 1 ))"
echo "game: $(basename "$game"), $(awk -v ms="$length_ms" 'BEGIN { printf "%.1f s", ms / 1000 }'); one core (#$core)"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
printf '%-5s %-4s %8s %8s %10s %10s\n' format size wall_s cpu_s x_realtime size_kb
for size in $sizes; do
  for format in webm mp4 gif; do
    out="$work/game.$format"
    start="$(date +%s.%N)"
    # CPU time of the child alone, from bash's times after it ends.
    cpu="$( { taskset -c "$core" "$replay" "$game" --video "$out" --size "$size" >/dev/null; times; } | tail -1)"
    end="$(date +%s.%N)"
    # "0m1.234s 0m0.056s": the children's user and system time.
    seconds="$(echo "$cpu" | awk '{ split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%.2f", u[1] * 60 + u[2] + s[1] * 60 + s[2] }')"
    awk -v f="$format" -v z="$size" -v w="$(echo "$end - $start" | bc)" -v c="$seconds" -v ms="$length_ms" \
      -v kb="$(( $(stat -c %s "$out") / 1024 ))" \
      'BEGIN { printf "%-5s %-4s %8.2f %8.2f %10.1f %10d\n", f, z "x", w, c, ms / 1000 / c, kb }'
  done
done
