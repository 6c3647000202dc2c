#!/usr/bin/env bash
# Big playback files: the peak memory and time of vinelark-replay on each,
# and the peak memory of the window playing it back with --play and the
# longest time that window did not answer (perf_window_ping), from before
# PLAY until the program's CPU time stands still (the file is read).
# The files, made here:
#   long_line    one line of 'random 1 1 ...', 200 MB
#   blank_lines  250 MB of empty lines
#   many_events  10^7 timed events (about 200 MB) after a short game start
#   events_52mb  the same kind, 52 MB
# Usage: scripts/perf/big_playback.sh BUILD_DIR [file kinds...]
set -euo pipefail
build="$(cd "$1" && pwd)"
shift
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(long_line blank_lines many_events events_52mb)
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/../../tests/installed_program.sh"
install_program "$build"
ping_bin="$build/bin/perf_window_ping"
[ -x "$ping_bin" ] || { echo "build first: $ping_bin is missing"; exit 1; }

make_file() {
  local kind="$1" out="$2"
  case "$kind" in
    long_line) { printf 'random'; (yes ' 1' || true) | tr -d '\n' | head -c 200000000; printf '\n'; } >"$out" ;;
    blank_lines) (yes '' || true) | head -c 250000000 >"$out" ;;
    many_events | events_52mb)
      local n=10000000
      [ "$kind" = events_52mb ] && n=2500000
      {
        printf 'random'; for _ in $(seq 2000); do printf ' 1'; done; printf '\n'
        printf '0 power\n300 start down\n1000 start up\n'
        awk -v n="$n" 'BEGIN { for (i = 0; i < n / 2; ++i) { t = 1200 + i * 10; printf "%d key Left down\n%d key Left up\n", t, t } }'
      } >"$out"
      ;;
  esac
}

for kind in "${kinds[@]}"; do
  file="$work/$kind.txt"
  make_file "$kind" "$file"
  size_mb="$(( $(stat -c %s "$file") / 1000000 ))"
  /usr/bin/time -f '%M %e' -o "$work/time" "$build/bin/vinelark-replay" "$file" >/dev/null 2>"$work/replay_err" || true
  read -r replay_kb replay_s <"$work/time"
  replay_said="$(head -c 120 "$work/replay_err" | tr '\n' ' ')"

  (cd "$work" && exec "$work/prefix/bin/vinelark" --play "$file" >"$work/log" 2>&1) &
  pid=$!
  dialog="$(timeout 20 xdotool search --sync --onlyvisible --name 'About Vinelark' | head -1)"
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  dx=$X dy=$Y
  main_window  # there from the start, off the screen until PLAY
  [ -n "$wid" ] || { echo "no main window"; exit 1; }
  "$ping_bin" "$wid" 300 >"$work/ping" &
  pinger=$!
  past_dialog
  # Read: the program's CPU time stands still for a second.
  for _ in $(seq 300); do
    cpu="$(awk '{ print $14 + $15 }' "/proc/$pid/stat")"
    sleep 1
    [ $(($(awk '{ print $14 + $15 }' "/proc/$pid/stat") - cpu)) -lt 10 ] && break
  done
  sleep 1
  kill -INT "$pinger"
  wait "$pinger" || true
  ping="$(cat "$work/ping")"
  hwm_kb="$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0)"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  said="$( (grep -v -e XDG_RUNTIME -e 'window masks' "$work/log" || true) | head -c 160 | tr '\n' ' ')"
  printf '%s (%d MB): vinelark-replay peak %.0f MB in %s s%s; window peak %.0f MB, %s%s\n' \
    "$kind" "$size_mb" "$(awk -v k="$replay_kb" 'BEGIN { print k / 1024 }')" "$replay_s" \
    "${replay_said:+ ($replay_said)}" "$(awk -v k="$hwm_kb" 'BEGIN { print k / 1024 }')" "$ping" "${said:+ ($said)}"
  rm -f "$file"
done
