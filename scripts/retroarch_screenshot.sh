#!/usr/bin/env bash
# Debian's RetroArch starts the libretro core of a build folder (-L) under a
# private X server, the RetroPad worked from RetroArch's keyboard as a
# player would (power, start, a few steps), and takes a screenshot of the
# core's picture at the last of its frames (--max-frames-ss).
# Usage: scripts/retroarch_screenshot.sh BUILD_DIR [OUT_DIR=docs] [SIZE=1] [UNLIT=faint]
# With FRAMES=N in the environment it runs N frames and touches no key (the
# unit stays off), for the test that holds the shot against the renderer.
set -euo pipefail
build="$(cd "$1" && pwd)"
out="$(mkdir -p "${2:-docs}" && cd "${2:-docs}" && pwd)"
size="${3:-1}" unlit="${4:-faint}"
here="$(cd "$(dirname "$0")" && pwd)"
export XVFB_SCREEN=1920x1800
. "$here/perf/xvfb.sh"
core="$build/lib/vinelark_libretro.so"
[ -f "$core" ] || { echo "no core at $core: build the target vinelark_libretro"; exit 1; }

mkdir -p "$work/saves" "$work/states" "$work/home"
# RetroArch keeps its own folders under the home's config: a scratch one.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
# A config of its own: the keyboard as RetroArch binds it by default, said
# out loud; the core's options; no sound card needed.
cat >"$work/retroarch.cfg" <<CFG
video_driver = "gl"
audio_driver = "null"
input_driver = "x"
video_scale = "1.0"
# The screenshot is the core's own frame, not the window scaled to the screen.
video_gpu_screenshot = "false"
video_fullscreen = "false"
pause_nonactive = "false"
# Xvfb has no vertical sync: the content's own 60 frames a second pace it.
vrr_runloop_enable = "true"
config_save_on_exit = "false"
savefile_directory = "$work/saves"
savestate_directory = "$work/states"
screenshot_directory = "$work"
system_directory = "$work"
core_options_path = "$work/options.cfg"
input_player1_y = "a"
input_player1_a = "x"
input_player1_start = "enter"
input_player1_left = "left"
input_player1_right = "right"
input_player1_up = "up"
CFG
printf 'vinelark_size = "%sx"\nvinelark_unlit = "%s"\n' "$size" "$unlit" >"$work/options.cfg"

frames="${FRAMES:-690}"  # 11.5 s of the game: a climb under way
retroarch --config="$work/retroarch.cfg" -L "$core" --max-frames=$frames --max-frames-ss \
  --max-frames-ss-path="$work/shot.png" >"$work/retroarch.log" 2>&1 &
ra=$!
# The window, then the keys over it: X gives the keyboard to the window
# under the pointer.
for _ in $(seq 100); do
  wid="$(xdotool search --pid "$ra" 2>/dev/null | tail -1 || true)"
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { cat "$work/retroarch.log"; echo "no RetroArch window"; exit 1; }
if [ -z "${FRAMES:-}" ]; then
  xdotool mousemove --window "$wid" 100 100
  sleep 1
  xdotool keydown a; sleep 0.2; xdotool keyup a            # Y: power on
  sleep 0.5
  xdotool keydown Return; sleep 0.4; xdotool keyup Return  # Start: game A
  sleep 7                                                  # the start scene, then the climb
  xdotool keydown Left; sleep 0.2; xdotool keyup Left; sleep 0.6
  xdotool keydown x; sleep 0.2; xdotool keyup x            # A: jump
fi
wait "$ra" || { cat "$work/retroarch.log"; echo "RetroArch failed"; exit 1; }
[ -s "$work/shot.png" ] || { cat "$work/retroarch.log"; echo "no screenshot"; exit 1; }
cp "$work/shot.png" "$out/retroarch-core.png"
identify "$out/retroarch-core.png"
echo "RetroArch ran $frames frames of the core: $out/retroarch-core.png"
