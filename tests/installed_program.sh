# Sourced after xvfb.sh by the scripts that drive the installed program, with
# $work set: install_program BUILD installs into $work/prefix and gives the
# program a fresh home (fresh_home alone, when $work/prefix is filled some
# other way); launch_program starts it and waits for the start-up dialog
# ($pid, and the dialog's place $dx $dy); past_dialog picks
# "(no sound)", presses PLAY and dismisses the first-run note (past_dialog
# again: there is no note after the first run, and a stray Enter would take
# over a playback); main_window
# finds the unit ($wid, $mx $my); start_program does all three.
install_program() {
  cmake --install "$1" --prefix "$work/prefix" >/dev/null
  fresh_home
}
fresh_home() {
  mkdir -p "$work/home"
  export HOME="$work/home"
  unset XDG_CONFIG_HOME QT_QPA_PLATFORM SDL_AUDIODRIVER
}
launch_program() {
  (cd / && exec "$work/prefix/games/vinelark" >"$work/log" 2>&1) &
  pid=$!
  local dialog
  dialog="$(timeout 20 xdotool search --sync --onlyvisible --name 'About Vinelark' | head -1)"
  [ -n "$dialog" ] || { echo "no start-up dialog"; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  dx=$X dy=$Y
}
past_dialog() {
  xdotool mousemove $((dx + 187)) $((dy + 330)) click 1; sleep 0.4   # open the list
  xdotool key Down Down Down Return; sleep 0.3                        # "(no sound)"
  xdotool mousemove $((dx + 134)) $((dy + 365)) click 1; sleep 1      # PLAY
  [ "${1:-}" = again ] && return
  xdotool mousemove 512 384 key Return; sleep 1                       # the note, centred
}
# The main window: the one with the program's title, 516x579 unless another
# size is given (main_window W H).
main_window() {
  wid="" mx="" my=""
  local width="${1:-516}" height="${2:-579}"
  for w in $(xdotool search --name 'Vinelark \(Ortix, Tabletop\) Simulator'); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$WIDTH" = "$width" ] && [ "$HEIGHT" = "$height" ] && { wid=$w mx=$X my=$Y; }
  done
  return 0
}
start_program() {
  launch_program
  past_dialog
  main_window "$@"
  [ -n "$wid" ] || { echo "no main window"; exit 1; }
}
# installed_run BUILD: a work folder of its own (removed, with every job
# started, at exit), Xvfb, the program installed in a fresh home with a
# documents folder; fail says why, with the program's output, and exits.
installed_run() {
  work="$(mktemp -d)"
  trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
  start_xvfb "$work"
  install_program "$1"
  mkdir -p "$HOME/Documents"
}
fail() { echo "FAIL: $*"; [ -f "$work/log" ] && cat "$work/log"; exit 1; }
# launch_with ARGS: the installed program started in $work with ARGS, its
# output in $work/log, past the dialog ($again set: a later run) and its
# unit found; quit_program ends it by Esc. Both call the script's fail.
launch_with() {
  (cd "$work" && exec "$work/prefix/games/vinelark" "$@" >"$work/log" 2>&1) &
  pid=$!
  local dialog
  dialog="$(timeout 20 xdotool search --sync --onlyvisible --name 'About Vinelark' | head -1)"
  [ -n "$dialog" ] || fail "no start-up dialog"
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  dx=$X dy=$Y
  past_dialog ${again:-}
  main_window
  [ -n "$wid" ] || fail "no main window"
}
quit_program() {
  # No window manager: after a dialog the keyboard is given back by hand.
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool mousemove $((mx + 258)) $((my + 300)) key Escape
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "Esc did not end the program"
  wait "$pid" || fail "the program ended with status $?"
}
