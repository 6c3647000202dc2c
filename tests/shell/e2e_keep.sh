#!/usr/bin/env bash
# Keeping a game on the installed program under a real X server and the real
# clock, driven by xdotool: a game with pauses, traced with --trace, saved
# by F6 into the proposed file; vinelark-replay on that file prints the
# live trace. Then --play of the saved file, started from another folder
# by a relative name. Optional: a folder to keep the screenshots of the
# paused unit and of the open Options submenu.
set -euo pipefail
build="$1"
shots="${2:-}"

. "$(dirname "$0")/../xvfb.sh"
. "$(dirname "$0")/../installed_program.sh"
installed_run "$build"

launch_with --trace live.trace
xdotool mousemove $((mx + 230)) $((my + 461)) click 1; sleep 0.3           # power
xdotool mousemove $((mx + 291)) $((my + 458)) click 1; sleep 0.3           # game B
xdotool mousemove $((mx + 353)) $((my + 457)) mousedown 1; sleep 0.4; xdotool mouseup 1
sleep 4.5
xdotool mousemove $((mx + 258)) $((my + 300)) key Left; sleep 0.4
xdotool key p; sleep 1.5                                                   # paused
[ -z "$shots" ] || import -window root -crop 516x579+$mx+$my +repage "$shots/paused.png"
xdotool key p; sleep 0.3
xdotool key Up; sleep 0.5; xdotool key ctrl; sleep 0.6
xdotool key Pause; sleep 1; xdotool key Pause; sleep 0.3                   # the Pause key
xdotool key Right Right; sleep 3
if [ -n "$shots" ]; then
  xdotool mousemove $((mx + 258)) $((my + 300)) click 3; sleep 0.5
  xdotool key Down Down Down Down Right; sleep 0.5
  import -window root "$shots/options.png"
  xdotool key Escape Escape; sleep 0.3
fi
save_game "$HOME/Documents/vinelark-*-B-*.txt"
quit_program

"$build/bin/vinelark-replay" "$saved" >"$work/replayed.trace" || fail "vinelark-replay refused the saved game"
end="$(awk '$2 == "end" { print $1 }' "$saved")"
awk -v end="$end" '$1 <= end' "$work/live.trace" >"$work/live_to_end.trace"
[ -s "$work/replayed.trace" ] || fail "empty trace"
# The unit runs with "(no sound)": the saved game says so, and its replay
# makes no sounds either.
grep -qx 'sound off' "$saved" || fail "the saved game of a silent run lacks 'sound off'"
cmp "$work/replayed.trace" "$work/live_to_end.trace" || {
  diff "$work/replayed.trace" "$work/live_to_end.trace" | head -20
  fail "the saved game replays differently from the live trace"
}
grep -q ' Im_Man' "$work/replayed.trace" || fail "the man never moved in the trace"

# --play by a relative name from the folder the program starts in.
cp "$saved" "$work/kept.txt"
launch_with --play kept.txt --trace played.trace
until_true 60 lit_in playing $((mx + 146)) $((my + 58)) 208 180 51 ||
  fail "the playback shows nothing on the LCD ($(yellow_pixels "$work/playing.png" $((mx + 146)) $((my + 58)) 208 180) yellow pixels)"
kill -0 "$pid" || fail "the program ended during the playback"
grep -q "kept.txt" "$work/log" && fail "the playback was refused: $(cat "$work/log")"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool mousemove $((mx + 258)) $((my + 300)) key Escape                   # stops the playback
"$ping_tool" 'Vinelark (Ortix, Tabletop) Simulator' 0 >/dev/null 2>&1 || true   # Esc taken
kill -0 "$pid" || fail "the first Esc ended the program instead of the playback"
quit_program
# --trace during the playback: its lines, marked, are the replay's up to where Esc stopped it.
grep -qx "# playback of $work/kept.txt starts" "$work/played.trace" || fail "no mark where the playback starts"
grep -q "^# playback of $work/kept.txt ends at [0-9]* ms$" "$work/played.trace" || fail "no mark where it ends"
sed -n '/^# playback of .* starts$/,/^# playback of .* ends at /p' "$work/played.trace" | sed '1d;$d' >"$work/between.trace"
[ -s "$work/between.trace" ] || fail "the playback wrote nothing to the trace"
head -n "$(wc -l <"$work/between.trace")" "$work/replayed.trace" | cmp - "$work/between.trace" ||
  fail "the playback's trace differs from the replay's"
# A trace that cannot be written on: told once on stderr and dropped, the
# game goes on, and the exit status says so. A reader that goes away (as in
# `--trace /dev/stdout | head`) must not end the program by SIGPIPE.
mkfifo "$work/reader"
for target in /dev/full "$work/reader"; do
  [ "$target" = /dev/full ] || { head -c 10 <"$work/reader" >/dev/null & }
  launch_with --trace "$target"
  xdotool mousemove $((mx + 230)) $((my + 461)) click 1; sleep 0.3           # power
  xdotool mousemove $((mx + 353)) $((my + 457)) mousedown 1; sleep 0.4; xdotool mouseup 1
  # The start sequence writes to the trace at once; more of it comes after.
  until_true 60 grep -q "is dropped" "$work/log" || fail "the trace to $target was not dropped: $(cat "$work/log")"
  sleep 1
  unit_took
  kill -0 "$pid" 2>/dev/null || fail "the program ended on a trace to $target: $(cat "$work/log")"
  [ "$(grep -c "is dropped" "$work/log")" = 1 ] || fail "the trace to $target was not told once: $(cat "$work/log")"
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool mousemove $((mx + 258)) $((my + 300)) key Escape
  until_true 60 ended || fail "Esc did not end the program"
  set +e
  wait "$pid"
  status=$?
  set -e
  [ "$status" = 1 ] || fail "a dropped trace ended with status $status"
done
grep -q "is dropped: Broken pipe" "$work/log" || fail "the reader going away: $(cat "$work/log")"

echo "installed program: a traced game with pauses saved by F6 replays to its live trace; --play works," \
  "and --trace follows it; a trace to /dev/full or to a reader that goes away is dropped and the game goes on"
