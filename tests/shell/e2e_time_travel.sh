#!/usr/bin/env bash
# Time travel on the installed program under a real X server and the real
# clock, driven by xdotool: a traced game with two rewinds (Backspace held),
# a state saved with F5 and loaded with F7, then "Save this game";
# vinelark-replay on the file ends on the picture the window showed last,
# and the live trace marks the rewinds and the load. Then the saved game
# played back. Optional: a folder for the screenshots of the rewind, the
# paused-after-load sign, the playback sign and the Options items.
set -euo pipefail
build="$1"
shots="${2:-}"
shot() { [ -z "$shots" ] || import -window root -crop 516x579+$mx+$my +repage "$shots/$1"; }

. "$(dirname "$0")/../xvfb.sh"
. "$(dirname "$0")/../installed_program.sh"
installed_run "$build"
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }

launch_with --trace live.trace
xdotool mousemove $((mx + 230)) $((my + 461)) click 1; sleep 0.3           # power
xdotool mousemove $((mx + 353)) $((my + 457)) mousedown 1; sleep 0.4; xdotool mouseup 1
sleep 6
xdotool mousemove $((mx + 258)) $((my + 300)) key Left; sleep 0.4
xdotool key Up; sleep 0.6; xdotool key Right; sleep 3
xdotool keydown BackSpace; sleep 0.15; shot rewinding.png; xdotool keyup BackSpace
sleep 0.5; xdotool key Up; sleep 1.5
hold BackSpace 0.2                                                         # the second rewind
sleep 0.5; xdotool key Left; sleep 1
xdotool key F5; sleep 1                                                    # state 1
xdotool key Up; sleep 1.5
xdotool key F7; sleep 1                                                    # back to it, paused
shot loaded.png
xdotool key p; sleep 0.3
xdotool key Right; sleep 1.5
xdotool key p; sleep 0.5                                                   # still: the last picture
if [ -n "$shots" ]; then
  xdotool mousemove $((mx + 258)) $((my + 300)) click 3; sleep 0.5
  xdotool key Down Down Down Down Right; sleep 0.5
  xdotool key Down Down Down Down
  xdotool key Right; sleep 0.5                                             # "Load state"
  import -window root "$shots/options-time-travel.png"
  xdotool key Escape Escape Escape; sleep 0.3
fi
save_game "$HOME/Documents/vinelark-*-A-*.txt"
[ -s "$HOME/.config/Quorvel/states/state1.txt" ] || fail "no state in the settings folder's states/"
quit_program

[ "$(grep -c ' rewound from ' "$work/live.trace")" = 2 ] || fail "the trace does not mark two rewinds"
grep -q ' load state 1$' "$work/live.trace" || fail "the trace does not mark the load"
"$build/bin/vinelark-replay" "$saved" >"$work/replayed.trace" || fail "vinelark-replay refused the saved game"
"$build/bin/vinelark-replay" "$HOME/.config/Quorvel/states/state1.txt" >/dev/null ||
  fail "vinelark-replay refused the state"
final_picture "$work/live.trace" >"$work/live.picture"
final_picture "$work/replayed.trace" >"$work/replayed.picture"
grep -q Im_Man "$work/live.picture" || fail "no man in the window's last picture"
cmp "$work/live.picture" "$work/replayed.picture" || {
  diff "$work/live.picture" "$work/replayed.picture" | head -20
  fail "the saved game ends on another picture than the window's"
}

# The saved game played back: its sign over the LCD.
launch_with --play "$saved"
[ -z "$shots" ] || { sleep 2; shot playback.png; }                          # the sign, for the eye
unit_took
kill -0 "$pid" || fail "the program ended during the playback"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool mousemove $((mx + 258)) $((my + 300)) key Escape; unit_took           # stops the playback
quit_program
echo "installed program: two rewinds, a state saved and loaded, the game saved; it replays to the window's last picture"
