#!/usr/bin/env bash
# How long the installed program lives after Esc closes its window: from the
# key sent to the unit's window gone from the screen, and to the process
# ended. Each run starts from a fresh home, picks the sound output, presses
# PLAY, powers the unit on, starts a game and plays two seconds of it.
# Polled every few milliseconds.
# PLAY_SECONDS=N plays N seconds instead, pressing the game keys as a user
# does (now and then held past the key repeat's delay, a new game started
# when one ends); STRACE=1 writes `strace -f -tt` of each exit to
# $STRACE_DIR (default /tmp) as exit-RUN.strace.
# Usage: [PULSE=1] [PLAY_SECONDS=N] [STRACE=1] scripts/perf/exit_time.sh BUILD_DIR [runs=5] [output=0|1|2]
#   output: the list entry, 0 "Windows MM", 1 "DirectSound", 2 "(no sound)"
#   PULSE=1: a private PulseAudio server on a null sink plays the sound, as
#   on a desktop (needs Debian's pulseaudio); otherwise a machine without a
#   sound device plays to SDL's silent output.
set -euo pipefail
build="$(cd "$1" && pwd)"
runs="${2:-5}"
output="${3:-0}"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/xvfb.sh"
. "$here/../../tests/installed_program.sh"
install_program "$build"
if [ "${PULSE:-0}" = 1 ]; then
  chmod 700 "$XDG_RUNTIME_DIR"
  pulseaudio --daemonize=no --exit-idle-time=-1 -n --load=module-native-protocol-unix --load=module-null-sink \
    >"$work/pulse.log" 2>&1 &
  for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/pulse/native" ] && break; sleep 0.1; done
  [ -S "$XDG_RUNTIME_DIR/pulse/native" ] || { echo "no PulseAudio server"; cat "$work/pulse.log"; exit 1; }
fi
now() { date +%s%N; }
ms() { echo $((($2 - $1) / 1000000)); }

gone_all=() ended_all=()
for run in $(seq "$runs"); do
  rm -rf "$work/home"
  fresh_home
  launch_program
  xdotool mousemove $((dx + 187)) $((dy + 330)) click 1; sleep 0.4
  xdotool key $(printf 'Down %.0s' $(seq $((output + 1)))) Return; sleep 0.3
  xdotool mousemove $((dx + 134)) $((dy + 365)) click 1; sleep 1     # PLAY
  xdotool mousemove 512 384 key Return; sleep 1                      # the first-run note
  main_window
  [ -n "$wid" ] || { echo "run $run: no main window"; exit 1; }
  xdotool mousemove $((mx + 230)) $((my + 461)) click 1; sleep 0.5   # power
  xdotool mousemove $((mx + 353)) $((my + 457)) click 1; sleep 2     # start, and play
  if [ "${PLAY_SECONDS:-0}" -gt 2 ]; then
    end=$(($(date +%s) + PLAY_SECONDS - 2)) keys=(Left Right Up Down Control_L)
    while [ "$(date +%s)" -lt "$end" ]; do
      held=0.08
      [ $((RANDOM % 4)) = 0 ] && held=1.5
      key=${keys[$((RANDOM % 5))]}
      xdotool keydown "$key"; sleep "$held"; xdotool keyup "$key"; sleep 0.1
      [ $((RANDOM % 40)) = 0 ] && xdotool mousemove $((mx + 353)) $((my + 457)) click 1
    done
  fi
  tracer=""
  if [ "${STRACE:-0}" = 1 ]; then
    strace -f -tt -p "$pid" -o "${STRACE_DIR:-/tmp}/exit-$run.strace" 2>/dev/null &
    tracer=$!
    sleep 1
  fi
  sent="$(now)"
  xdotool key Escape
  gone=""
  while kill -0 "$pid" 2>/dev/null; do
    if [ -z "$gone" ] && ! xwininfo -id "$wid" 2>/dev/null | grep -q IsViewable; then gone="$(now)"; fi
    sleep 0.003
  done
  ended="$(now)"
  [ -z "$tracer" ] || wait "$tracer" 2>/dev/null || true
  wait "$pid" || { echo "run $run: the program ended with status $?"; cat "$work/log"; exit 1; }
  gone="${gone:-$ended}"
  echo "run $run: window gone after $(ms "$sent" "$gone") ms, process ended after $(ms "$sent" "$ended") ms"
  gone_all+=("$(ms "$sent" "$gone")") ended_all+=("$(ms "$sent" "$ended")")
done
stats() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "median %s ms, max %s ms", m, v[NR] }'; }
echo "Esc to window gone:   $(stats "${gone_all[@]}") over $runs runs (output $output, pulse ${PULSE:-0})"
echo "Esc to process ended: $(stats "${ended_all[@]}") over $runs runs (output $output, pulse ${PULSE:-0})"
