#!/usr/bin/env bash
# The main window in a real X server: it is really shaped, and a click on
# the power switch lights the 0 of the score's last position.
set -euo pipefail
probe="$1"
ping_tool="$(dirname "$probe")/perf_window_ping"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

. "$(dirname "$0")/../xvfb.sh"
start_xvfb "$work"
export QT_QPA_PLATFORM=xcb
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work"

"$probe" 100 100 >"$work/probe.log" 2>&1 &
wid="$(timeout 120 xdotool search --sync --onlyvisible --name 'Vinelark probe' | sed -n 1p)"
# Shaped and painted by the time it answers a second ping.
answered "$ping_tool" 'Vinelark probe'
answered "$ping_tool" 'Vinelark probe'

# The shape: xwininfo reports shape extents other than the full window.
shape="$(xwininfo -shape -id "$wid" | sed -n 's/.*Window shape extents: *//p')"
[ -n "$shape" ] && [ "$shape" != "516x579+0+0" ] || { echo "window not shaped: '$shape'"; exit 1; }

pixel() { convert "$1" -format "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]" -crop "1x1+$2+$3" info:; }
import -window root "$work/before.png"
# Top-left corner of the client area lies outside the silhouette: the black
# root shows through. The middle of the face does not.
read -r r g b <<<"$(pixel "$work/before.png" 100 100)"
[ "$r$g$b" = "000" ] || { echo "outside the outline is not the root: $r $g $b"; exit 1; }
read -r r g b <<<"$(pixel "$work/before.png" 358 400)"
[ "$r$g$b" != "000" ] || { echo "the face is not drawn"; exit 1; }

# Im_NumPos5 at 327,67 11x19 in the window.
yellow_in_pos5() { yellow_pixels "$1" 427 167 11 19; }
[ "$(yellow_in_pos5 "$work/before.png")" -lt 3 ] || { echo "position 5 lit before power-on"; exit 1; }

# Power switch at 216,446 28x31.
xdotool mousemove 330 561 click 1
answered "$ping_tool" 'Vinelark probe'
answered "$ping_tool" 'Vinelark probe'
import -window root "$work/after.png"
lit="$(yellow_in_pos5 "$work/after.png")"
[ "$lit" -ge 10 ] || { echo "power-on did not light position 5 (yellow pixels: $lit)"; exit 1; }
echo "shaped window, power-on lit $lit yellow pixels in position 5"
