#!/usr/bin/env bash
# The files named on the command line, through the installed launcher and
# the program itself: a trace never overwrites the game to play back (also
# through links); a relative name goes to the folder the user started in,
# whole (a name ending in a newline), or is refused when that folder is gone;
# names in complaints are quoted without their control codes, with the
# system's reason. No X server: the refusals come before any window, and a
# run that goes on is stopped once its trace file is there.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
cleanup() { rm -rf "$work"; }
trap cleanup EXIT
. "$(dirname "$0")/../installed_program.sh"
install_program "$build"
export QT_QPA_PLATFORM=offscreen
launcher="$work/prefix/games/vinelark"
program="$work/prefix/libexec/vinelark/vinelark"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

game="$work/game.txt"
cp "$(dirname "$0")/../recorded_games/b_six_rescues.txt" "$game"
ln -s game.txt "$work/link.txt"
ln "$game" "$work/hard.txt"

# Refused before any window: name | exit status | part of the message | command
refusals=(
  "trace is the played file|1|the trace cannot go to '$game': it is the game to play back|$program --play $game --trace $game"
  "trace through a link|1|the trace cannot go to '$work/link.txt': it is the game to play back|$program --play $game --trace $work/link.txt"
  "trace through a hard link|1|the trace cannot go to '$work/hard.txt': it is the game to play back|$program --play $work/link.txt --trace $work/hard.txt"
  "trace into no folder|1|cannot write the trace to '$work/none/t.trace': No such file or directory|$program --trace $work/none/t.trace"
  "trace to a pipe nobody reads|1|cannot write the trace to '$work/pipe': it is a pipe that no program reads|$program --trace $work/pipe"
  "start folder said to be unknown|1|cannot tell where 't.trace' is: the folder the program was started in is gone|env VINELARK_START_DIR= $program --trace t.trace"
  "start folder that does not exist|1|cannot tell where 'g.txt' is|env VINELARK_START_DIR=$work/gone $program --play g.txt"
  "a file alone is played back|1|the trace cannot go to '$game': it is the game to play back|$program $game --trace $game"
  "a file alone from a start folder gone|1|cannot tell where 'g.txt' is|env VINELARK_START_DIR=$work/gone $program g.txt"
  "a file beside --play|1|Unexpected argument '$work/link.txt'.|$program --play $game $work/link.txt"
  "two files|1|Unexpected argument '$work/link.txt'.|$program $game $work/link.txt"
)
mkfifo "$work/pipe"
before="$(md5sum <"$game")"
for row in "${refusals[@]}"; do
  IFS='|' read -r name status says command <<<"$row"
  set +e
  # shellcheck disable=SC2086 # the command is split on purpose
  timeout 20 $command >"$work/out" 2>"$work/err"
  got=$?
  set -e
  [ "$got" = "$status" ] || fail "$name: exit status $got, not $status: $(cat "$work/err")"
  grep -qF -- "$says" "$work/err" || fail "$name: the message lacks \"$says\": $(cat "$work/err")"
done
[ "$(md5sum <"$game")" = "$before" ] || fail "the game to play back was changed"

# A name with terminal codes is shown with them as \xNN codes.
set +e
"$program" "$game" $'\e]0;owned\a\e[2J' 2>"$work/err"
got=$?
set -e
[ "$got" = 1 ] || fail "an unexpected argument exits with $got"
grep -qF "Unexpected argument '\\x1B]0;owned\\x07\\x1B[2J'." "$work/err" || fail "argument not quoted: $(cat -v "$work/err")"
grep -q $'\e' "$work/err" && fail "a control code reached the terminal"
set +e
"$build/bin/vinelark-replay" $'\e[2Jgame.txt' 2>"$work/err"
set -e
grep -qF "cannot read '\\x1B[2Jgame.txt': No such file or directory" "$work/err" || fail "replay: $(cat -v "$work/err")"

# Runs the command in folder $1 until the trace file $2 appears (then stops
# it); true when it appeared.
runs_until_traced() {
  local folder="$1" trace="$2"
  shift 2
  (cd "$folder" 2>/dev/null || true; exec "$@" >"$work/log" 2>&1) &
  local pid=$!
  local end=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$end" ]; do [ -e "$trace" ] && break; kill -0 $pid 2>/dev/null || break; sleep 0.05; done
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  [ -e "$trace" ]
}

# A start folder whose name ends in a newline: the launcher passes it whole.
newline="$work/games"$'\n'
mkdir "$newline"
runs_until_traced "$newline" "$newline/t.trace" "$launcher" --trace t.trace ||
  fail "the launcher lost the newline of the start folder: $(cat "$work/log")"
[ -e "$work/games/t.trace" ] && fail "the trace went to the folder without the newline"

# Started from a folder deleted since: nothing lands in the install folder.
for how in launcher program; do
  mkdir "$work/deleted"
  command="$launcher"
  [ "$how" = program ] && command="$program"
  set +e
  (cd "$work/deleted" && rmdir "$work/deleted" && exec "$command" --trace t.trace) >"$work/out" 2>"$work/err"
  got=$?
  set -e
  [ "$got" = 1 ] || fail "$how from a deleted folder: exit status $got: $(cat "$work/err")"
  grep -qF "the folder the program was started in is gone" "$work/err" || fail "$how: $(cat "$work/err")"
  [ -e "$work/prefix/share/vinelark/t.trace" ] && fail "$how wrote the trace into the install folder"
  find "$work" -name t.trace -newer "$game" ! -path "*games*" | grep -q . && fail "$how wrote a trace somewhere"
done

[ "$failures" = 0 ] || exit 1
echo "command line: 11 refusals, quoted names, a start folder ending in a newline, a deleted start folder"
