#!/usr/bin/env bash
# Makes the nine game samples in assets/SOUND with sox's synth: square-wave
# beeps, chirps and little tunes in the manner of a piezo beeper.
# 22050 Hz mono 16-bit PCM, each normalised to a peak of -6 dBFS.
# Usage: tools/make_sounds.sh [output-dir]   (default: assets/SOUND)
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/assets/SOUND}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# -D: no dither, so silence stays exactly zero.
FMT=(-r 22050 -c 1 -b 16 -e signed-integer -D)
n=0

# piece FILE SYNTH-ARGS...: one bit of sound, short fades against clicks.
piece() {
  local file=$1 dur=$2
  shift 2
  sox -n "${FMT[@]}" "$file" synth "$dur" "$@" fade t 0.003 "$dur" 0.004
}

# tune NAME GAP NOTE:SECONDS ...: a tune of square-wave notes. A note is a
# semitone offset from A4 (%0 = 440 Hz, %3 = C5) or r for a rest; each note
# sounds for its length minus GAP and is then quiet for GAP, as a beeper
# that is switched off between notes.
tune() {
  local name=$1 gap=$2
  shift 2
  local parts=()
  for step in "$@"; do
    local note=${step%%:*} len=${step#*:}
    n=$((n + 1))
    local f
    f=$(printf '%s/%04d.wav' "$work" "$n")
    if [ "$note" = r ]; then
      sox -n "${FMT[@]}" "$f" trim 0 "$len"
    else
      local on
      on=$(awk -v l="$len" -v g="$gap" 'BEGIN { printf "%.4f", l - g }')
      piece "$f.on.wav" "$on" square "%$note"
      sox "$f.on.wav" "${FMT[@]}" "$f" pad 0 "$gap"
    fi
    parts+=("$f")
  done
  finish "$name" "${parts[@]}"
}

# finish NAME FILES...: join and set the level.
finish() {
  local name=$1
  shift
  sox "$@" "${FMT[@]}" "$out/$name.wav" gain -n -6
}

# Start (about 4.3 s): a jaunty climbing tune while the monkey carries the
# woman up; ends before the first climb begins (4.37 s).
e=0.135
tune Start 0.025 \
  3:$e 7:$e 10:$e 7:$e 3:$e 7:$e 10:$e 15:$e \
  2:$e 5:$e 10:$e 5:$e 2:$e 5:$e 10:$e 14:$e \
  0:$e 3:$e 8:$e 3:$e 0:$e 3:$e 8:$e 12:$e \
  10:$e 12:$e 14:$e 15:$e 17:$e r:$e 15:0.27

# Move: a short blip for each step.
piece "$work/move.wav" 0.035 square 1320
finish Move "$work/move.wav"

# Cake: a higher, thinner tick, every 440 ms while the cake lasts.
piece "$work/cake.wav" 0.06 square 2093:2637
finish Cake "$work/cake.wav"

# Jump: a quick upward chirp at the landing.
piece "$work/jump.wav" 0.12 square 700:2100
finish Jump "$work/jump.wav"

# MoveUp: a two-note step up.
tune MoveUp 0.012 10:0.06 17:0.07

# Bonus (under 1.4 s): the rescue jingle, an arpeggio and a trill.
tune Bonus 0.02 \
  15:0.09 19:0.09 22:0.09 27:0.18 \
  22:0.07 27:0.07 22:0.07 27:0.07 22:0.07 27:0.07 r:0.05 27:0.3

# Bonus2 (under 0.9 s): the monkey falls, a run down the scale.
tune Bonus2 0.015 \
  27:0.075 26:0.075 24:0.075 22:0.075 20:0.075 19:0.075 17:0.075 15:0.075 r:0.04 3:0.16

# Miss (under 1.28 s): a falling buzz, twice.
piece "$work/miss1.wav" 0.38 square 520:260
piece "$work/miss2.wav" 0.5 square 390:130
sox -n "${FMT[@]}" "$work/miss_gap.wav" trim 0 0.08
finish Miss "$work/miss1.wav" "$work/miss_gap.wav" "$work/miss2.wav"

# Over (under 3.5 s): a slow sad tune falling to a long low note.
tune Over 0.04 \
  7:0.3 6:0.3 5:0.3 4:0.45 r:0.1 \
  2:0.22 1:0.22 0:0.22 -2:0.9

for f in "$out"/*.wav; do
  printf '%-10s %6.3f s\n' "$(basename "$f" .wav)" "$(soxi -D "$f")"
done
