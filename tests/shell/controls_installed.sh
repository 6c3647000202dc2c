#!/usr/bin/env bash
# The installed program under Xvfb with a real window manager (openbox),
# driven by xdotool: F11 shows the unit full screen at 1920x1080 (1.5x,
# centred on black) and Esc brings the window back where it was; the Keys
# dialog and the Sound menu open from the popup menu; "Pause when inactive"
# pauses the game when another program takes the keyboard, until P; and a
# stored 3x opens at 1x, on the screen, on a 1366x768 screen.
# Usage: controls_installed.sh BUILD [SCREENSHOT_DIR]
set -euo pipefail
build="$1"
shots="${2:-}"
work="$(mktemp -d)"
cleanup() { kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/log" ] && cat "$work/log"; exit 1; }

. "$(dirname "$0")/../xvfb.sh"
. "$(dirname "$0")/../installed_program.sh"
keep() { [ -n "$shots" ] && mkdir -p "$shots" && cp "$1" "$shots/$2"; return 0; }
start_wm() {
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  until_true 60 wm_up || fail "openbox did not start"
}
# Where a window's inside is on the screen: under a reparenting window
# manager xwininfo tells it right.
place_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width/ { w = $NF } /Height/ { h = $NF } END { print x, y, w, h }'
}
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window; }
geometry() { place_of "$wid"; }
at_place() { [ "$(geometry)" = "$*" ]; }
# The start-up dialog inside its frame, then PLAY as ever.
start_framed() {
  launch_program
  local dialog
  dialog="$(timeout 120 xdotool search --sync --onlyvisible --name 'About Vinelark' | head -1)"
  read -r dx dy _ _ <<<"$(place_of "$dialog")"
  # "Windows MM": on a machine without sound it plays into SDL's silent
  # output, and the Sound menu is on.
  xdotool mousemove $((dx + 187)) $((dy + 330)) click 1; dialog_took
  xdotool key Down Return; dialog_took
  before="$(titled)"
  xdotool mousemove $((dx + 134)) $((dy + 365)) click 1
  until_true 60 note_up || fail "no first-run note after PLAY"
  unit_took
  xdotool mousemove 960 540 key Return; unit_shows
  main_window "$@"
  [ -n "$wid" ] || fail "no main window"
  read -r mx my _ _ <<<"$(geometry)"
}
titled() { { xdotool search --onlyvisible --name 'Vinelark \(Ortix, Tabletop\) Simulator' || true; } | sort; }
note_up() { [ -n "$(comm -13 <(echo "$before") <(titled))" ]; }
# The LCD of the unit at 1x, as a checksum of its pixels. The game moves
# when two looks 0.3 s apart differ; it stands still when nothing changed
# in 1.3 s and the window has taken and painted what came meanwhile.
lcd() { import -window root -crop "300x190+$((mx + 110))+$((my + 90))" +repage "$work/lcd.png"; md5sum <"$work/lcd.png"; }
moving() {
  a="$(lcd)"; sleep 0.3; b="$(lcd)"
  [ "$a" != "$b" ]
}
still() {
  a="$(lcd)"; sleep 1.3; unit_shows; b="$(lcd)"
  [ "$a" = "$b" ]
}
# Opens the popup menu and walks it from the bottom: "Options" is the second
# item from the end, and its submenu ends with Sound, Keys... and "Pause when
# inactive".
options_item() {
  xdotool mousemove $((mx + 258)) $((my + 300)) click 3; unit_shows
  xdotool key Up Up Right; unit_shows
  for _ in $(seq "$1"); do xdotool key Up; done
  unit_shows
}

# Both screens from the start, each with its window manager.
work2="$work/small"; mkdir -p "$work2"
start_xvfb "$work2" 1366x768
start_wm
small_display="$DISPLAY"
start_xvfb "$work" 1920x1080
start_wm

# --- 1920x1080: full screen and back ----------------------------------------
install_program "$build"
start_framed
# Placed by the window manager in its own time.
until_true 60 at_place 702 250 516 579 || fail "the unit is not centred at 1x: $(geometry)"
read -r mx my _ _ <<<"$(geometry)"
xdotool mousemove $((mx + 258)) $((my + 300)) key F11
until_true 60 at_place 0 0 1920 1080 || fail "F11 did not fill the screen: $(geometry)"
unit_shows
import -window root "$work/full.png"
keep "$work/full.png" full-screen-1920x1080.png
# 1.5x is 774x869, centred at 573,105: black beside it, the unit's face within.
[ "$(convert "$work/full.png" -crop 500x1080+0+0 -format '%[fx:maxima]' info:)" = "0" ] || fail "not black left of the unit"
[ "$(convert "$work/full.png" -crop 774x869+573+105 -format '%[fx:maxima>0.5]' info:)" = "1" ] || fail "no unit in the middle"
# The power switch at 1.5x (230,461 at 1x) works where it is shown.
xdotool mousemove $((573 + 230 * 3 / 2)) $((105 + 461 * 3 / 2)) click 1; unit_shows
# The score readout's 0 lights (Im_NumPos5 at 327,67, 11x19 at 1x).
lit_in on $((573 + 327 * 3 / 2)) $((105 + 67 * 3 / 2)) 17 29 10 || fail "power did not switch on in full screen"
xdotool mousemove 20 20 click 1 click 3; unit_shows     # the black: nothing, not even the menu
import -window root "$work/black-click.png"
[ "$(convert "$work/black-click.png" -crop 500x1080+0+0 -format '%[fx:maxima]' info:)" = "0" ] || fail "a click on the black showed something"
xdotool key Escape
until_true 60 at_place 702 250 516 579 || fail "Esc did not bring the window back: $(geometry)"
kill -0 "$pid" 2>/dev/null || fail "Esc in full screen ended the program"
main_window
[ -n "$wid" ] || fail "no window at 1x after full screen"
read -r mx my _ _ <<<"$(geometry)"

# --- The Keys dialog and the Sound menu -------------------------------------
options_item 3                                             # Sound
xdotool key Right; unit_shows
import -window root "$work/sound.png"
keep "$work/sound.png" sound-menu.png
xdotool key Escape Escape Escape; unit_shows
options_item 2                                             # Keys...
xdotool key Return
keys="$(timeout 120 xdotool search --sync --onlyvisible --name '^Keys$' | head -1)" || true
[ -n "$keys" ] || fail "no Keys dialog"
answered "$ping_tool" Keys
eval "$(xdotool getwindowgeometry --shell "$keys")"
kx=$X ky=$Y kw=$WIDTH kh=$HEIGHT
import -window root -crop "$((kw + 40))x$((kh + 60))+$((kx - 20))+$((ky - 40))" +repage "$work/keys.png"
keep "$work/keys.png" keys-dialog.png
xdotool key Escape
keys_gone() { ! xdotool search --onlyvisible --name '^Keys$' >/dev/null; }
until_true 60 keys_gone || fail "Esc did not close the Keys dialog"

# --- Pause when inactive -----------------------------------------------------
options_item 1                                             # Pause when inactive
xdotool key Return
until_true 60 grep -q '^PauseInactive=1$' "$HOME/.config/Quorvel/Tandrup.conf" || fail "PauseInactive not stored"
xdotool mousemove $((mx + 353)) $((my + 457)) mousedown 1; unit_took; xdotool mouseup 1
until_true 60 moving || fail "the climb does not move"
xev -geometry 200x100+1600+50 >/dev/null 2>&1 &
timeout 120 xdotool search --sync --onlyvisible --name '^Event Tester$' windowactivate --sync >/dev/null ||
  fail "no other program's window to put in front"
unit_shows                                                 # the keyboard's loss taken
still || fail "the game went on with another program in front"
xdotool windowactivate --sync "$wid"; unit_shows
still || fail "the game resumed without P"
xdotool mousemove $((mx + 258)) $((my + 300)) key p; unit_took
until_true 60 moving || fail "P did not resume the game"
xdotool key Escape
until_true 60 ended || fail "Esc did not end the program"

# --- 1366x768: a stored 3x opens at a size that fits -------------------------
export DISPLAY="$small_display"
sed -i 's/^PauseInactive=1$/Zoom=300/' "$HOME/.config/Quorvel/Tandrup.conf"
launch_program
dialog="$(timeout 120 xdotool search --sync --onlyvisible --name 'About Vinelark' | head -1)"
read -r dx dy _ _ <<<"$(place_of "$dialog")"
xdotool mousemove $((dx + 134)) $((dy + 365)) click 1          # PLAY, the choice kept
# Made 516x579 to fit at PLAY (the stored 3x does not), then centred.
centred_small() { main_window && [ -n "$wid" ] && at_place 425 94 516 579; }
until_true 60 centred_small ||
  fail "no 516x579 window centred on the 1366x768 screen: ${wid:+at $(geometry)}"
unit_shows
read -r mx my _ _ <<<"$(geometry)"
import -window root "$work/small.png"
keep "$work/small.png" stored-3x-on-1366x768.png
grep -q '^Zoom=300$' "$HOME/.config/Quorvel/Tandrup.conf" || fail "the stored size was changed"
xdotool mousemove $((mx + 258)) $((my + 300)) key Escape
wait "$pid" || fail "the program ended with status $?"
echo "installed program under openbox: full screen and back, the Keys dialog, the Sound menu, pause when inactive, 3x on 1366x768"
