#!/usr/bin/env bash
# The start-up dialog and the about box of the installed program under a
# real window manager (openbox or icewm), on a private X server: their
# screenshots with the frames the window manager draws, and the hints they
# give it. Fails when a window asks for more than its caption bar may hold:
# the dialog no buttons at all, the about box a close box only. Under a
# window manager that honours those hints (icewm), it also fails when the
# window manager still offers what was not asked for; openbox 3.6.1 takes
# from a dialog only what a fixed size rules out (maximize, resize) and
# fails the check when it offers those.
# WM none: no window manager at all (no frames, no caption bars); the about
# box is then closed by a click on it. The about box opens at the screen's
# top left corner; the whole screen is taken with it there.
# Usage: scripts/wm_screenshots.sh BUILD_DIR WM [OUT_DIR=docs]
set -euo pipefail
build="$(cd "$1" && pwd)"
wm="$2"
out="$(mkdir -p "${3:-docs}" && cd "${3:-docs}" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/perf/xvfb.sh"
. "$here/../tests/installed_program.sh"
fail() { echo "FAIL ($wm): $*"; exit 1; }
install_program "$build"

case "$wm" in
  openbox) openbox --sm-disable >"$work/wm.log" 2>&1 & ;;
  icewm) icewm >"$work/wm.log" 2>&1 & ;;
  none) ;;
  *) fail "no such window manager" ;;
esac
# Up once it names its check window on the root ("no such atom on any window" before).
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
[ "$wm" = none ] || until_true 60 wm_up || fail "the window manager did not start: $(cat "$work/wm.log")"

# A window's client area on the screen, the frame left out.
client_place() { xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
  END { print x, y }'; }
# The Motif hints: flags, functions, decorations (as the window asked).
motif() { xprop -id "$1" _MOTIF_WM_HINTS | sed 's/.*= //; s/ //g'; }
allowed() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | sed 's/.*= //'; }
# The window manager has taken the window on: its frame is told.
managed() { xprop -id "$1" _NET_FRAME_EXTENTS | grep -q '= '; }
# A window's frame extents: left, right, top, bottom (none without a
# window manager).
frame_extents() {
  if [ "$wm" = none ]; then echo 0 0 0 0; else xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g'; fi
}
# The screenshot of a window with its frame: the client area grown by the
# frame's extents.
framed_shot() {
  local id="$1" name="$2" x y l r t b
  read -r x y <<<"$(client_place "$id")"
  read -r l r t b <<<"$(frame_extents "$id")"
  [ "${t:-0}" -gt 0 ] || [ "$wm" = none ] || fail "$name has no caption bar"
  eval "$(xdotool getwindowgeometry --shell "$id")"
  import -window root -crop "$((WIDTH + l + r))x$((HEIGHT + t + b))+$((x - l))+$((y - t))" +repage \
    "$out/$name-$wm.png"
}
# Offered by the window manager: none of the actions in $2 for window $1;
# openbox is held only to what the window's fixed size rules out.
offers_none() {
  local a actions="$2"
  [ "$wm" = icewm ] || actions="MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE"
  for a in $actions; do
    allowed "$1" | grep -q "_NET_WM_ACTION_$a" && fail "the window manager offers $a on $3: $(allowed "$1")"
  done
  return 0
}

(cd / && exec "$work/prefix/games/vinelark" >"$work/log" 2>&1) &
pid=$!
# The first visible window of that name, within two minutes.
visible() { timeout 120 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -1 || true; }
dialog="$(visible 'About Vinelark')"
[ -n "$dialog" ] || fail "no start-up dialog"
[ "$wm" = none ] || until_true 60 managed "$dialog" || fail "the window manager did not frame the start-up dialog"
dialog_shows
# Move only; a border and a caption bar, nothing on it.
[ "$(motif "$dialog")" = "0x3,0x4,0xa,0x0,0x0" ] || fail "the dialog's hints: $(motif "$dialog")"
offers_none "$dialog" "CLOSE MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE" "the start-up dialog"
framed_shot "$dialog" startup-dialog
echo "$wm: the start-up dialog is offered: $(allowed "$dialog")"

# Until PLAY nobody sees the unit: it lies off every screen or, where the
# window manager would pull it onto one, iconic (still in the task bar).
main_window
[ -n "$wid" ] || fail "no main window before PLAY"
read -r ux uy <<<"$(client_place "$wid")"
if xwininfo -id "$wid" | grep -q IsViewable && [ $((ux + 516)) -gt 0 ] && [ $((uy + 579)) -gt 0 ]; then
  fail "the unit is seen before PLAY, at $ux,$uy"
fi

# Closing it through the window manager does nothing: only PLAY closes it.
# The window manager's close request reaches the program in its own time:
# half a second, then all it got is taken.
if [ "$wm" = none ]; then xdotool key alt+F4; else xdotool windowactivate --sync "$dialog" key alt+F4; fi
sleep 0.5; dialog_took
[ -n "$(xdotool search --onlyvisible --name 'About Vinelark' 2>/dev/null)" ] || fail "the start-up dialog closed"
xdotool mousemove --window "$dialog" 187 330 click 1; dialog_took  # the list
xdotool key Down Down Down Return; dialog_took                      # "(no sound)"
titled() { { xdotool search --onlyvisible --name 'Vinelark \(Ortix, Tabletop\) Simulator' || true; } | sort; }
note_up() { [ -n "$(comm -13 <(echo "$before") <(titled))" ]; }
before="$(titled)"
xdotool mousemove --window "$dialog" 134 365 click 1               # PLAY
until_true 60 note_up || fail "no first-run note after PLAY"
unit_took
xdotool key Return; unit_shows                                     # the first-run note
main_window
[ -n "$wid" ] || fail "no main window"
xdotool mousemove --window "$wid" 258 300 key F1
about="$(visible 'About the author')"
[ -n "$about" ] || fail "no about box"
[ "$wm" = none ] || until_true 60 managed "$about" || fail "the window manager did not frame the about box"
unit_shows
# Move and close; a border and a caption bar.
[ "$(motif "$about")" = "0x3,0x24,0xa,0x0,0x0" ] || fail "the about box's hints: $(motif "$about")"
offers_none "$about" "MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE" "the about box"
if [ "$wm" = icewm ]; then allowed "$about" | grep -q _NET_WM_ACTION_CLOSE || fail "the about box cannot be closed"; fi
framed_shot "$about" about-box
echo "$wm: the about box is offered: $(allowed "$about")"
# At the screen's top left corner: its frame's corner (without a window
# manager, its client area's) at 0,0.
read -r ax ay <<<"$(client_place "$about")"
read -r l _ t _ <<<"$(frame_extents "$about")"
[ $((ax - l)) -eq 0 ] && [ $((ay - t)) -eq 0 ] || fail "the about box is not at the top left: its frame at $((ax - l)),$((ay - t))"
import -window root "$out/about-box-at-corner-$wm.png"
echo "$wm: the about box's frame at the top left, its client area at $ax,$ay"

# Closed through the window manager (without one, by a click on it), the
# about box goes and the program stays.
if [ "$wm" = none ]; then
  xdotool mousemove --window "$about" 140 160 click 1
else
  xdotool windowactivate --sync "$about" key alt+F4
fi
about_gone() { ! xdotool search --onlyvisible --name 'About the author' >/dev/null; }
until_true 60 about_gone || fail "the about box did not close"
unit_took
kill -0 "$pid" || fail "the program ended with the about box"
kill "$pid"; wait "$pid" 2>/dev/null || true
