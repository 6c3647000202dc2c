#!/usr/bin/env bash
# The installed program under a random user for a while: held arrow keys and
# CTRL (with auto-repeat), other harmless keys, the power, game and start
# switches, popup menus opened and closed again, and drags of the unit.
# Every few seconds the unit must still answer (power switch toggles the LCD
# and the window follows a drag exactly), and its resident memory must stay
# flat after the warm-up.
# Usage: tests/face/soak_random_user.sh BUILD_DIR [seconds=180] [seed]
# SOAK_SHOTS=DIR keeps a picture of the unit at each check.
set -euo pipefail
build="$1"
seconds="${2:-180}"
seed="${3:-$(( $(date +%s) % 32768 ))}"
RANDOM=$seed
growth_kb=4096   # allowed resident growth after the warm-up
work="$(mktemp -d)"
cleanup() { kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
fail() {
  echo "FAIL: $* (seed $seed; rerun with: $0 $build $seconds $seed)"
  echo "--- last actions:"; tail -n 25 "$work/actions" 2>/dev/null || true
  echo "--- program output:"; cat "$work/log" 2>/dev/null || true
  exit 1
}

. "$(dirname "$0")/../xvfb.sh"
. "$(dirname "$0")/../installed_program.sh"
start_xvfb "$work"
install_program "$build"

# --- Past the dialog and the first-run note, as a user does ----------------
start_program

alive() { kill -0 "$pid" 2>/dev/null || fail "the program is gone"; }
# The window's place; a hung program still has its window, so the answer
# to a click is checked separately.
where() {
  local out
  out="$(timeout 60 xdotool getwindowgeometry --shell "$wid")" || fail "getwindowgeometry did not answer"
  eval "$out"
  mx=$X my=$Y
}
act() { echo "$(date +%T.%N | cut -c1-12) $*" >>"$work/actions"; }
pause() { sleep "$(awk -v ms="$1" 'BEGIN { printf "%.3f", ms / 1000 }')"; }
# The LCD screen of the unit, as raw pixels, wherever the window is.
lcd() {
  import -window root -crop 208x180+$((mx + 146))+$((my + 58)) +repage rgb:- | md5sum | cut -d' ' -f1
}
rss() { awk '/^VmRSS/ { print $2 }' "/proc/$pid/status"; }

where
[ "$mx $my" = "254 94" ] || fail "main window at $mx $my, not 254,94"
# The unit is switched off now: this is the blank LCD.
xdotool mousemove $((mx + 258)) $((my + 300)); unit_shows
lcd_off="$(lcd)"

# Toggles the power switch and looks at the LCD once the window has taken
# the click and painted what it changed: from off it must light up, from on
# it must go blank. Leaves the unit off.
check_answers() {
  where
  local before now
  xdotool mousemove $((mx + 258)) $((my + 300)); unit_shows
  before="$(lcd)"
  # SOAK_SHOTS=DIR keeps a picture of the unit at every check, to look at.
  [ -z "${SOAK_SHOTS:-}" ] || import -window root -crop 516x579+$mx+$my +repage "$SOAK_SHOTS/check-$(date +%s).png"
  act "check: power from $([ "$before" = "$lcd_off" ] && echo off || echo on)"
  xdotool mousemove $((mx + 230)) $((my + 461)) click 1; unit_shows
  now="$(lcd)"
  if [ "$before" = "$lcd_off" ] && [ "$now" = "$lcd_off" ]; then
    # A blank LCD may also be a moment of a scene with the unit on; then
    # the first click turned it off and a second one must light it.
    act "check: still blank, power again"
    xdotool click 1; unit_shows
    now="$(lcd)"
    [ "$now" != "$lcd_off" ] || fail "the LCD did not answer a click on the power switch"
  elif [ "$before" != "$lcd_off" ] && [ "$now" != "$lcd_off" ]; then
    fail "the LCD did not go blank at a click on the power switch"
  fi
  if [ "$now" != "$lcd_off" ]; then   # it came on: turn it off again
    xdotool click 1; unit_shows
    [ "$(lcd)" = "$lcd_off" ] || fail "the LCD did not go blank at power off"
  fi
}

# Drags the unit by the face from a random point by (dx,dy) in a few steps
# and checks the window followed the pointer exactly.
drag_by() {
  local dx=$1 dy=$2 px py steps s
  where
  px=$((mx + 110 + RANDOM % 300)) py=$((my + 30 + RANDOM % 30))   # the bezel above the screen
  steps=$((1 + RANDOM % 6))
  act "drag from $px,$py by $dx,$dy in $steps steps (window at $mx,$my)"
  local ox=$mx oy=$my
  xdotool mousemove $px $py mousedown 1; pause $((RANDOM % 200))
  for s in $(seq $steps); do
    xdotool mousemove $((px + dx * s / steps)) $((py + dy * s / steps)); pause $((RANDOM % 80))
  done
  xdotool mouseup 1; unit_took
  where
  [ "$mx $my" = "$((ox + dx)) $((oy + dy))" ] ||
    fail "dragged by $dx,$dy from $ox,$oy but the window is at $mx,$my"
}

keys=(Left Right Up Down)
harmless=(a b c space Tab 1 2 Shift_L Home Insert)
samples=()
start=$(date +%s)
next_check=$((start + 2))
next_sample=$start
warm=$(( seconds / 4 < 10 ? 10 : seconds / 4 ))
actions=0
act "seed $seed"
while [ $(( $(date +%s) - start )) -lt "$seconds" ]; do
  alive
  now=$(date +%s)
  if [ "$now" -ge "$next_sample" ]; then
    samples+=("$((now - start)):$(rss)"); next_sample=$((now + 10))
  fi
  if [ "$now" -ge "$next_check" ]; then
    check_answers; next_check=$((now + 12))
    # From off, straight into a game, so that the keys meet a climb.
    act "power on, start"
    xdotool mousemove $((mx + 230)) $((my + 461)) click 1; unit_took
    xdotool mousemove $((mx + 353)) $((my + 457)) mousedown 1; pause $((RANDOM % 800)); xdotool mouseup 1
    continue
  fi
  where
  actions=$((actions + 1))
  # Keys reach the window under the pointer: rest it on the screen area.
  face_x=$((mx + 200 + RANDOM % 140)) face_y=$((my + 70 + RANDOM % 150))
  case $((RANDOM % 10)) in
    0|1|2)
      k=${keys[RANDOM % 4]} hold=$((RANDOM % 1200))
      act "hold $k ${hold} ms"
      xdotool mousemove $face_x $face_y keydown "$k"; pause $hold; xdotool keyup "$k" ;;
    3)
      hold=$((RANDOM % 900))
      act "hold CTRL ${hold} ms"
      xdotool mousemove $face_x $face_y keydown Control_L; pause $hold; xdotool keyup Control_L ;;
    4)
      k=${harmless[RANDOM % ${#harmless[@]}]}
      act "key $k"
      xdotool mousemove $face_x $face_y key "$k" ;;
    5)
      case $((RANDOM % 3)) in
        0) act "click power"; xdotool mousemove $((mx + 230)) $((my + 461)) click 1 ;;
        1) act "click game"; xdotool mousemove $((mx + 291)) $((my + 458)) click 1 ;;
        2) hold=$((RANDOM % 1500)); act "start held ${hold} ms"
           xdotool mousemove $((mx + 353)) $((my + 457)) mousedown 1; pause $hold
           # Sometimes let go elsewhere: the release still belongs to start.
           [ $((RANDOM % 3)) = 0 ] && xdotool mousemove $face_x $face_y
           xdotool mouseup 1 ;;
      esac ;;
    6)
      act "menu at $face_x,$face_y"
      xdotool mousemove $face_x $face_y click 3; pause $((200 + RANDOM % 600))
      [ $((RANDOM % 2)) = 0 ] && { act "menu: Down x2"; xdotool key Down Down; pause 200; }
      act "menu: click outside"
      xdotool mousemove 40 $((20 + RANDOM % 700)) click 1; unit_took ;;
    7|8)
      drag_by $((RANDOM % 121 - 60)) $((RANDOM % 81 - 40))
      # Keep the unit near the middle, so that the left strip of the screen
      # is always free for closing the menu.
      if [ "$mx" -lt 150 ] || [ "$mx" -gt 360 ] || [ "$my" -lt 30 ] || [ "$my" -gt 160 ]; then
        drag_by $((254 - mx)) $((94 - my))
      fi ;;
    9)
      # A few quick mixed keys, as an impatient player presses them.
      act "burst"
      xdotool mousemove $face_x $face_y
      for _ in 1 2 3 4; do xdotool key "${keys[RANDOM % 4]}"; pause $((RANDOM % 120)); done
      xdotool key Control_L ;;
  esac
  pause $((RANDOM % 300))
done
alive
check_answers
samples+=("$(( $(date +%s) - start )):$(rss)")

echo "seed $seed, $actions random actions in $seconds s; resident memory (s:kB): ${samples[*]}"
base=""; peak=0
for s in "${samples[@]}"; do
  t=${s%%:*} kb=${s##*:}
  [ "$t" -lt "$warm" ] && continue
  [ -z "$base" ] && base=$kb
  [ "$kb" -gt "$peak" ] && peak=$kb
done
[ -n "$base" ] || fail "no memory sample after the warm-up"
echo "after the warm-up (${warm} s): first ${base} kB, highest ${peak} kB, VmHWM $(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status") kB"
[ $((peak - base)) -le "$growth_kb" ] || fail "resident memory grew by $((peak - base)) kB after the warm-up"

# A clean end: Esc on the unit closes it.
where
xdotool mousemove $((mx + 258)) $((my + 300)) key Escape
until_true 60 ended || fail "Esc did not end the program"
wait "$pid" || fail "the program ended with status $?"
echo "the unit stayed up and answered throughout"
