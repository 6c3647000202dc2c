#!/usr/bin/env bash
# Options > Save as video... in the installed program under Xvfb, driven
# by xdotool: the longest recorded game played back (--play)
# is saved as a WebM while it plays on; a screenshot of the progress dialog
# over the unit, then the video's streams and length (ffprobe, when there).
# Usage: scripts/video_screenshots.sh BUILD_DIR [OUT_DIR=docs]
set -euo pipefail
build="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${2:-$here/docs}"
work="$(mktemp -d)"
cleanup() { [ -n "${DEBUG_SHOT:-}" ] && import -window root "$DEBUG_SHOT"; kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/log" ] && cat "$work/log"; exit 1; }
. "$here/tests/xvfb.sh"
. "$here/tests/installed_program.sh"

start_xvfb "$work" 1024x768
install_program "$build"
game="$here/tests/recorded_games/a_levels_to_12_and_back_to_9.txt"
(cd / && exec "$work/prefix/games/vinelark" --play "$game" >"$work/log" 2>&1) &
dialog="$(timeout 20 xdotool search --sync --onlyvisible --name 'About Vinelark' | sed -n 1p)"
[ -n "$dialog" ] || fail "no start-up dialog"
eval "$(xdotool getwindowgeometry --shell "$dialog")"
dx=$X dy=$Y
past_dialog
main_window_placed
[ -n "$wid" ] || fail "no main window"
sleep 2  # the playback under way

# The popup menu from the bottom: Options is the second item from the end;
# in it, from its end, Pause when inactive, Keys..., Sound (off without a
# sound output, so passed over), Save as video...
xdotool mousemove $((mx + 258)) $((my + 300)) click 3; sleep 0.5
xdotool key Up Up Right; sleep 0.4
xdotool key Up Up Up Return; sleep 1
save="$(timeout 10 xdotool search --sync --onlyvisible --name '^Save as video$' | head -1)" || true
[ -n "$save" ] || fail "no file dialog"
sleep 0.5  # its name field takes the keys once it has the focus
# The name field has the proposed name selected: a path of our own instead.
xdotool key ctrl+a
xdotool type --delay 20 "$work/game.webm"
xdotool key Return
# The progress dialog has the file dialog's title: the one shown once that
# one is gone.
progress=""
for _ in $(seq 100); do
  progress="$(xdotool search --onlyvisible --name '^Save as video$' 2>/dev/null | grep -vx "$save" | head -1)" || true
  [ -n "$progress" ] && break
  sleep 0.1
done
[ -n "$progress" ] || fail "no progress dialog"
sleep 1.5
import -window root "$work/saving.png"
cp "$work/saving.png" "$out/save-as-video.png"
# Done: a message says where it went.
for _ in $(seq 600); do [ -f "$work/game.webm" ] && break; sleep 0.1; done
[ -f "$work/game.webm" ] || fail "no video made"
sleep 0.5
import -window root "$work/saved.png"
cp "$work/saved.png" "$out/save-as-video-done.png"
if command -v ffprobe >/dev/null; then
  ffprobe -v error -show_entries format=duration:stream=codec_name,width,height,sample_rate,channels \
    -of compact "$work/game.webm"
fi
echo "Save as video...: $out/save-as-video.png, $out/save-as-video-done.png"
