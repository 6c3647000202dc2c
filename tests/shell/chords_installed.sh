#!/usr/bin/env bash
# Two mouse chords on the installed program under a real X server, by
# xdotool: right held on the face and a left click on start; left held on
# start and a right click. After each the start key shows released, and the
# next start press and release begin a game.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
cleanup() { kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -n "${CHORDS_KEEP:-}" ] && cp "$work"/*.png "$CHORDS_KEEP"/; [ -f "$work/log" ] && cat "$work/log"; exit 1; }

. "$(dirname "$0")/../xvfb.sh"
. "$(dirname "$0")/../installed_program.sh"
start_xvfb "$work"
install_program "$build"
start_program

shot() { import -window root "$work/$1.png"; }
# Pixels that differ between two screenshots in a rectangle of the unit.
differing() {
  local geometry="$5x$6+$((mx + $3))+$((my + $4))"
  convert "$work/$1.png" -crop "$geometry" +repage "$work/a.png"
  convert "$work/$2.png" -crop "$geometry" +repage "$work/b.png"
  compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true
}
start_area() { differing "$1" "$2" 339 438 29 39; }   # Puls_Start
menu_area() { differing "$1" "$2" 375 470 70 70; }    # where a menu at start would open
# Each input taken, and what it changed shown, before the next.
at() { xdotool mousemove $((mx + $1)) $((my + $2)) "${@:3}"; unit_shows; }
away() { at 258 300; }   # the title panel: no hint in the way
power() { at 230 461 click 1; }
alive() { kill -0 "$pid" 2>/dev/null || fail "the program ended: $1"; }
# Start pressed and released: the start sequence lights the man at (11,1),
# Im_Man1101 at 321,200 15x22, and shows start released.
game_began() { lit_in "$1" $((mx + 321)) $((my + 200)) 15 22 15 && [ "$(start_area released "$1")" = 0 ]; }
start_begins_a_game() {
  at 353 457 mousedown 1
  xdotool mouseup 1; away
  until_true 60 game_began game || fail "$1: no game began, or start not shown after it began"
}

power
away
shot released

# --- Right held on the face, left click on start ----------------------------
at 258 320 mousedown 3
at 353 457 mousedown 1
shot held
[ "$(start_area released held)" != 0 ] || fail "chord 1: start shows no pressed look"
xdotool mouseup 1; unit_shows
away
shot let_go
[ "$(start_area released let_go)" = 0 ] || fail "chord 1: start stuck pressed after its release"
xdotool mouseup 3; unit_shows                     # the menu opens, as for any right click
xdotool key Escape; unit_shows                    # and goes away again
alive "chord 1: Esc reached the unit, not the menu"
power; power
start_begins_a_game "after chord 1"

# --- Left held on start, right click ----------------------------------------
power; power
at 353 457 mousedown 1
xdotool click 3; unit_shows
shot chord2
[ "$(menu_area released chord2)" = 0 ] || fail "chord 2: a menu opened while start was held"
[ "$(start_area released chord2)" != 0 ] || fail "chord 2: start let go by the right button"
xdotool mouseup 1; away
until_true 60 game_began chord2_game || fail "chord 2: the left release did not start the game, or start stuck pressed"
power; power
start_begins_a_game "after chord 2"
alive "at the end"
echo "installed program: both chords leave start shown and working"
