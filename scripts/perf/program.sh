# Sourced by the measuring scripts after xvfb.sh: the installed program from
# a fresh home, past the start-up dialog ("(no sound)", PLAY, the note).
# install_program BUILD installs into $work/prefix; start_program sets $pid
# and, once the unit is on the screen, $wid, $mx and $my.
install_program() {
  cmake --install "$1" --prefix "$work/prefix" >/dev/null
  mkdir -p "$work/home"
  export HOME="$work/home"
  unset XDG_CONFIG_HOME QT_QPA_PLATFORM SDL_AUDIODRIVER
}
start_program() {
  (cd / && exec "$work/prefix/bin/vinelark" >"$work/log" 2>&1) &
  pid=$!
  local dialog
  dialog="$(timeout 20 xdotool search --sync --onlyvisible --name 'About Vinelark' | head -1)"
  [ -n "$dialog" ] || { echo "no start-up dialog"; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  xdotool mousemove $((X + 187)) $((Y + 330)) click 1; sleep 0.4
  xdotool key Down Down Down Return; sleep 0.3
  xdotool mousemove $((X + 134)) $((Y + 365)) click 1; sleep 1
  xdotool mousemove 512 384 key Return; sleep 1
  wid=""
  for w in $(xdotool search --name 'Vinelark \(Ortix, Tabletop\) Simulator'); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$WIDTH" = 516 ] && [ "$HEIGHT" = 579 ] && { wid=$w mx=$X my=$Y; }
  done
  [ -n "$wid" ] || { echo "no main window"; exit 1; }
}
