#!/usr/bin/env bash
# The installed program under a real X server, driven only by xdotool from a
# fresh home: pick "(no sound)", PLAY, dismiss the note, power on, start,
# walk, Esc; then a second run starts with the choice kept and no note, and
# a third, killed once the unit runs, has stored its new choice.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
cleanup() { kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/log" ] && cat "$work/log"; exit 1; }

. "$(dirname "$0")/../xvfb.sh"
. "$(dirname "$0")/../installed_program.sh"
start_xvfb "$work"
install_program "$build"
main_window_at() { main_window; echo "$mx $my"; }

# --- First run -------------------------------------------------------------
launch_program
read -r mx my <<<"$(main_window_at)"
[ "$mx $my" = "-500 -800" ] || fail "main window not off the screen at start: $mx $my"
# The image plugins its pictures do not need are never loaded.
loaded() { grep -c "$1" "/proc/$pid/maps" || true; }
for lib in libqgif libqico; do [ "$(loaded $lib)" = 0 ] || fail "$lib loaded at the dialog"; done
xdotool mousemove $((dx + 187)) $((dy + 330)) click 1   # open the list
sleep 0.4
xdotool key Down Down Down Return                          # "(no sound)"
sleep 0.3
xdotool mousemove $((dx + 134)) $((dy + 365)) click 1    # PLAY
sleep 1
read -r mx my <<<"$(main_window_at)"
[ "$mx $my" = "-500 -800" ] || fail "main window on screen before the note was dismissed"
xdotool mousemove 512 384 key Return                       # the note, centred
main_window_placed
read -r mx my <<<"$(main_window_at)"
[ "$mx $my" = "254 94" ] || fail "main window not placed at 254,94 but at $mx $my"

xdotool mousemove $((mx + 230)) $((my + 461)) click 1    # power
sleep 0.3
xdotool mousemove $((mx + 353)) $((my + 457)) mousedown 1 # start
sleep 0.3
xdotool mouseup 1
sleep 4.8                                                  # the start sequence
xdotool mousemove $((mx + 258)) $((my + 300)) key Left
sleep 0.6
import -window root "$work/walk.png"
# Im_Man0901 at 301,200 13x21 lit, Im_Man1101 at 321,200 15x22 dark.
[ "$(yellow_pixels "$work/walk.png" $((mx + 301)) $((my + 200)) 13 21)" -ge 15 ] || fail "the man did not walk to (9,1)"
[ "$(yellow_pixels "$work/walk.png" $((mx + 321)) $((my + 200)) 15 22)" -lt 5 ] || fail "(11,1) still lit"
xdotool key Escape
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "Esc did not end the program"
wait "$pid" || fail "the program ended with status $?"
conf="$HOME/.config/Quorvel/Tandrup.conf"
grep -q '^SoundMode=2$' "$conf" || fail "SoundMode not stored"
grep -q '^FirstRun=1$' "$conf" || fail "FirstRun not stored"

# --- Second run: the choice is kept, PLAY works at once, no note -----------
launch_program
xdotool mousemove $((dx + 134)) $((dy + 365)) click 1    # PLAY
main_window_placed
sleep 0.5
read -r mx my <<<"$(main_window_at)"
[ "$mx $my" = "254 94" ] || fail "second run: main window at $mx $my (a note in the way?)"
# SDL, opened once the dialog was painted, serves the gamepads.
for _ in $(seq 100); do [ "$(loaded libSDL2-2.0)" != 0 ] && break; sleep 0.1; done
[ "$(loaded libSDL2-2.0)" != 0 ] || fail "SDL was never loaded for the gamepads"
for lib in libqgif libqico; do [ "$(loaded $lib)" = 0 ] || fail "$lib loaded after PLAY"; done
xdotool mousemove $((mx + 258)) $((my + 300)) key Escape
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid" || fail "second run ended with status $?"

# --- Third run: "(no sound)" instead of the stored output, and the process
# killed while the unit runs: the choice is on disk by then ----------------
printf '[General]\nSoundMode=1\nFirstRun=1\n' >"$conf"
launch_program
past_dialog
for _ in $(seq 100); do grep -q '^SoundMode=2$' "$conf" && break; sleep 0.1; done
grep -q '^SoundMode=2$' "$conf" || fail "the choice was not stored while the unit runs"
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
grep -q '^SoundMode=2$' "$conf" || fail "the choice was lost when the process was killed"
echo "installed program: first run, note, play, walk, Esc; second run kept the choice; a new choice kept by a killed run"
