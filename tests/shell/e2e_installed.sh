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
dialog_took
xdotool key Down Down Down Return                          # "(no sound)"
dialog_took
titled() { { xdotool search --onlyvisible --name 'Vinelark \(Ortix, Tabletop\) Simulator' || true; } | sort; }
before="$(titled)"
xdotool mousemove $((dx + 134)) $((dy + 365)) click 1    # PLAY
# The note: a window with the unit's title that was not there before.
note_up() { [ -n "$(comm -13 <(echo "$before") <(titled))" ]; }
until_true 60 note_up || fail "no first-run note after PLAY"
unit_took
read -r mx my <<<"$(main_window_at)"
[ "$mx $my" = "-500 -800" ] || fail "main window on screen before the note was dismissed"
xdotool mousemove 512 384 key Return                       # the note, centred
main_window_placed
read -r mx my <<<"$(main_window_at)"
[ "$mx $my" = "254 94" ] || fail "main window not placed at 254,94 but at $mx $my"

xdotool mousemove $((mx + 230)) $((my + 461)) click 1    # power
unit_took
xdotool mousemove $((mx + 353)) $((my + 457)) mousedown 1 # start
unit_took
xdotool mouseup 1
# Im_Man0901 at 301,200 13x21, Im_Man1101 at 321,200 15x22. The start
# sequence ends with the man at (11,1); Left then takes him to (9,1). Left
# is pressed until he walks (one pressed during the sequence does nothing),
# each press taken and shown before the man is looked at.
at_9() { lit_in walk $((mx + 301)) $((my + 200)) 13 21 15 && dark_in walk $((mx + 321)) $((my + 200)) 15 22 5; }
walks() { xdotool mousemove $((mx + 258)) $((my + 300)) key Left && unit_shows && at_9; }
until_true 90 walks || fail "the man did not walk from (11,1) to (9,1)"
xdotool key Escape
until_true 60 ended || fail "Esc did not end the program"
wait "$pid" || fail "the program ended with status $?"
conf="$HOME/.config/Quorvel/Tandrup.conf"
grep -q '^SoundMode=2$' "$conf" || fail "SoundMode not stored"
grep -q '^FirstRun=1$' "$conf" || fail "FirstRun not stored"

# --- Second run: the choice is kept, PLAY works at once, no note -----------
launch_program
xdotool mousemove $((dx + 134)) $((dy + 365)) click 1    # PLAY
main_window_placed
unit_took
read -r mx my <<<"$(main_window_at)"
[ "$mx $my" = "254 94" ] || fail "second run: main window at $mx $my (a note in the way?)"
# SDL, opened once the dialog was painted, serves the gamepads.
for _ in $(seq 100); do [ "$(loaded libSDL2-2.0)" != 0 ] && break; sleep 0.1; done
[ "$(loaded libSDL2-2.0)" != 0 ] || fail "SDL was never loaded for the gamepads"
for lib in libqgif libqico; do [ "$(loaded $lib)" = 0 ] || fail "$lib loaded after PLAY"; done
xdotool mousemove $((mx + 258)) $((my + 300)) key Escape
until_true 60 ended || fail "second run: Esc did not end the program"
wait "$pid" || fail "second run ended with status $?"

# --- Third run: "(no sound)" instead of the stored output, and the process
# killed while the unit runs: the choice is on disk by then ----------------
printf '[General]\nSoundMode=1\nFirstRun=1\n' >"$conf"
launch_program
past_dialog
until_true 60 grep -q '^SoundMode=2$' "$conf" || fail "the choice was not stored while the unit runs"
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
grep -q '^SoundMode=2$' "$conf" || fail "the choice was lost when the process was killed"
echo "installed program: first run, note, play, walk, Esc; second run kept the choice; a new choice kept by a killed run"
