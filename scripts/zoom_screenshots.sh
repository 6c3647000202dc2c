#!/usr/bin/env bash
# Screenshots of the installed program's unit at every size, with unlit
# segments off and faint, in the middle of a game, under a private X server
# large enough for 3x; and one at 1x on a screen of twice the pixel density.
# The root window is black, so the outline shows as the edge against it.
# Usage: scripts/zoom_screenshots.sh BUILD_DIR [OUT_DIR=docs]
set -euo pipefail
build="$(cd "$1" && pwd)"
out="$(mkdir -p "${2:-docs}" && cd "${2:-docs}" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
export XVFB_SCREEN=2048x1800
. "$here/perf/xvfb.sh"
. "$here/../tests/installed_program.sh"
cmake --install "$build" --prefix "$work/prefix" >/dev/null

# shot NAME ZOOM UNLIT [scale factor]: a game of A a few seconds in.
shot() {
  local name="$1" zoom="$2" unlit="$3" scale="${4:-1}"
  rm -rf "$work/home"
  fresh_home
  mkdir -p "$HOME/.config/Quorvel"
  printf '[General]\nZoom=%s\nUnlitSegments=%s\n' "$zoom" "$unlit" >"$HOME/.config/Quorvel/Tandrup.conf"
  export QT_SCALE_FACTOR="$scale"
  launch_program
  # The dialog as past_dialog goes through it, at this scale and with the
  # first-run note in the middle of this larger screen.
  xdotool mousemove $((dx + 187 * scale)) $((dy + 330 * scale)) click 1; sleep 0.4
  xdotool key Down Down Down Return; sleep 0.3
  xdotool mousemove $((dx + 134 * scale)) $((dy + 365 * scale)) click 1; sleep 1
  xdotool mousemove 1024 900 key Return; sleep 1
  # Window sizes as the X server counts them: in device pixels.
  local shotw=$(( (516 * zoom * scale + 99) / 100 )) shoth=$(( (579 * zoom * scale + 99) / 100 ))
  main_window "$shotw" "$shoth"
  [ -n "$wid" ] || { echo "$name: no ${shotw}x${shoth} main window"; kill "$pid"; exit 1; }
  at() { echo $((mx + $1 * zoom * scale / 100)) $((my + $2 * zoom * scale / 100)); }
  xdotool mousemove $(at 230 461) click 1; sleep 0.3                # power on
  xdotool mousemove $(at 353 457) mousedown 1; sleep 0.2; xdotool mouseup 1
  sleep 6                                                           # the start scene, then play
  xdotool mousemove $(at 258 300) key Left; sleep 0.4
  import -window root -crop "${shotw}x${shoth}+$mx+$my" +repage "$out/$name.png"
  echo "$name: ${shotw}x${shoth}"
  kill "$pid"; wait "$pid" 2>/dev/null || true
  unset QT_SCALE_FACTOR
}

for zoom in 100 150 200 300; do
  shot "unit-${zoom}" "$zoom" 0
  shot "unit-${zoom}-faint" "$zoom" 1
done
shot "unit-100-visible" 100 2
shot "unit-100-density-2" 100 1 2
