#!/usr/bin/env bash
# Screenshots of the installed program's start-up dialog (first run and
# second run, the sound list closed and open, the closed list showing each
# entry) and of its about box, under a
# private X server, and the contrast of PLAY's caption measured on them.
# Fails when the enabled caption's contrast is under 4.5:1.
# Usage: tests/shell/dialog_screenshots.sh BUILD_DIR [OUT_DIR=docs]
set -euo pipefail
build="$(cd "$1" && pwd)"
out="$(mkdir -p "${2:-docs}" && cd "${2:-docs}" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
cleanup() { kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
. "$here/../xvfb.sh"
start_xvfb "$work"
. "$here/../installed_program.sh"
install_program "$build"

# The dialog (the server has no window manager, so no frame), and below it
# room for the open list.
dialog_shot() { import -window root -crop "269x430+$dx+$dy" +repage "$out/startup-dialog-$1.png"; }
# WCAG contrast between the face of PLAY (its commonest colour) and the
# caption pixel that stands out most from it.
play_contrast() {
  convert "$out/startup-dialog-$1.png" -crop 59x17+105+357 +repage -depth 8 txt:- | awk -F'[(,)]' '
    function lin(c) { c /= 255; return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ^ 2.4 }
    function lum(r, g, b) { return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b) }
    NR > 1 { k = $3 "," $4 "," $5; n[k]++; L[k] = lum($3, $4, $5) }
    END {
      for (k in n) if (n[k] > best) { best = n[k]; face = k }
      for (k in L) { c = (L[k] > L[face] ? (L[k] + 0.05) / (L[face] + 0.05) : (L[face] + 0.05) / (L[k] + 0.05))
                     if (c > top) { top = c; caption = k } }
      printf "%.2f face %s caption %s\n", top, face, caption
    }'
}

# --- First run: nothing chosen, PLAY off ------------------------------------
launch_program
dialog_shows
dialog_shot first-run
xdotool mousemove $((dx + 187)) $((dy + 330)) click 1; dialog_shows
dialog_shot first-run-list-open
xdotool key Down Down Down Return; dialog_shows
play_and_wait                                                    # PLAY, the note
main_window
xdotool mousemove $((mx + 258)) $((my + 300)) key F1; unit_shows  # the about box, top left
import -window root -crop 275x224+0+0 +repage "$out/about-box.png"
kill "$pid"; wait "$pid" 2>/dev/null || true

# --- Second run: the choice kept, PLAY on ------------------------------------
launch_program
dialog_shows
dialog_shot second-run
xdotool mousemove $((dx + 187)) $((dy + 330)) click 1; dialog_shows
dialog_shot second-run-list-open
# The closed list showing each entry in turn, side by side.
xdotool key Escape; dialog_shows
entries=()
for pick in "Up Up" "Down" "Down"; do
  xdotool mousemove $((dx + 187)) $((dy + 330)) click 1; dialog_shows
  xdotool key $pick Return; dialog_shows
  import -window root -crop "97x21+$((dx + 139))+$((dy + 320))" +repage "$work/entry${#entries[@]}.png"
  entries+=("$work/entry${#entries[@]}.png")
done
convert "${entries[@]}" -bordercolor black -border 4 +append "$out/startup-dialog-list-entries.png"
kill "$pid"; wait "$pid" 2>/dev/null || true

read -r contrast rest <<<"$(play_contrast second-run)"
echo "PLAY's caption (second run, enabled): contrast $contrast:1, $rest"
awk -v c="$contrast" 'BEGIN { exit !(c >= 4.5) }' || { echo "FAIL: PLAY's caption contrast $contrast under 4.5:1"; exit 1; }
