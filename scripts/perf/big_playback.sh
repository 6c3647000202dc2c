#!/usr/bin/env bash
# Big playback files: the peak memory and time of vinelark-replay on each,
# and, for the window's playback of it (perf_playback_probe: the program's
# keeper and window, offscreen), the longest time the window's event loop
# did not turn and the peak memory.
# The files, made here:
#   events_52mb  2.5 million timed events after a short game start, 52 MB
#   many_events  10^7 timed events, about 217 MB
#   blank_lines  250 MB of empty lines
#   long_line    one line of 'random 1 1 ...', 200 MB
# Usage: scripts/perf/big_playback.sh BUILD_DIR [file kinds...]
set -euo pipefail
build="$(cd "$1" && pwd)"
shift
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(events_52mb many_events blank_lines long_line)
probe="$build/bin/perf_playback_probe"
[ -x "$probe" ] || { echo "build first: $probe is missing"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" HOME="$work"

make_file() {
  local kind="$1" out="$2"
  case "$kind" in
    long_line) { printf 'random'; { yes ' 1' | tr -d '\n' | head -c 200000000; } || true; printf '\n'; } >"$out" ;;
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
  size_mb="$(($(stat -c %s "$file") / 1000000))"
  /usr/bin/time -f '%M %e' -o "$work/time" "$build/bin/vinelark-replay" "$file" >/dev/null 2>"$work/err" || true
  read -r replay_kb replay_s < <(tail -1 "$work/time")  # after "Command exited with ..."
  replay_said="$(head -c 100 "$work/err" | tr '\n' ' ')"
  window="$("$probe" "$file" 2>/dev/null | tail -1)"
  printf '%s (%d MB): vinelark-replay peak %s MB in %s s%s; window %s\n' "$kind" "$size_mb" \
    "$(awk -v k="$replay_kb" 'BEGIN { printf "%.0f", k / 1024 }')" "$replay_s" "${replay_said:+ ($replay_said)}" "$window"
  rm -f "$file"
done
