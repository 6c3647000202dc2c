# Sourced after xvfb.sh by the scripts that drive the installed program, with
# $work set: install_program BUILD installs into $work/prefix and gives the
# program a fresh home (fresh_home alone, when $work/prefix is filled some
# other way); launch_program starts it and waits for the start-up dialog
# ($pid, and the dialog's place $dx $dy); past_dialog picks
# "(no sound)", presses PLAY and dismisses the first-run note; main_window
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
