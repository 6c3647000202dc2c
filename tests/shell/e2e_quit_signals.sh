#!/usr/bin/env bash
# A quit by a signal on the installed program under a real X server: with
# "Keep my game at exit" on, SIGTERM and SIGHUP in the middle of a game end
# it as Exit does (status 0, the trace finished, the game kept), and
# --continue brings the same picture back. Optional: a folder for the
# screenshot of the game continued.
set -euo pipefail
build="$1"
shots="${2:-}"

. "$(dirname "$0")/../xvfb.sh"
. "$(dirname "$0")/../installed_program.sh"
installed_run "$build"
mkdir -p "$HOME/.config/Quorvel"
printf '[General]\nKeepGameAtExit=1\n' >"$HOME/.config/Quorvel/Tandrup.conf"
kept="$HOME/.config/Quorvel/states/kept.txt"

for signal in TERM HUP; do
  rm -f "$kept"
  launch_with --trace "killed-$signal.trace"
  xdotool mousemove $((mx + 230)) $((my + 461)) click 1; sleep 0.3           # power
  xdotool mousemove $((mx + 353)) $((my + 457)) mousedown 1; sleep 0.4; xdotool mouseup 1
  sleep 3
  xdotool mousemove $((mx + 258)) $((my + 300)) key Left; sleep 0.5
  xdotool key Up; sleep 1
  kill -s "$signal" "$pid"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "SIG$signal did not end the program"
  status=0
  wait "$pid" || status=$?
  [ "$status" = 0 ] || fail "SIG$signal: the program ended with status $status"
  [ -s "$kept" ] || fail "SIG$signal: no game kept at exit"
  final_picture "$work/killed-$signal.trace" >"$work/killed.picture"
  grep -q Im_Man "$work/killed.picture" || fail "SIG$signal: no man in the last picture of the trace"

  launch_with --continue --trace "continued-$signal.trace"
  for _ in $(seq 100); do grep -q ' continue the last game$' "$work/continued-$signal.trace" && break; sleep 0.1; done
  grep -q ' continue the last game$' "$work/continued-$signal.trace" || fail "SIG$signal: the game was not continued"
  sleep 0.5
  [ -z "$shots" ] || import -window root -crop 516x579+$mx+$my +repage "$shots/continued-after-sig$signal.png"
  quit_program
  final_picture "$work/continued-$signal.trace" >"$work/continued.picture"
  cmp "$work/killed.picture" "$work/continued.picture" || {
    diff "$work/killed.picture" "$work/continued.picture" | head -20
    fail "SIG$signal: --continue shows another picture than the one the signal ended"
  }
done
echo "SIGTERM and SIGHUP mid-game: the trace finished, the game kept, and --continue shows its picture"
