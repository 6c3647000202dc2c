# Sourced after xvfb.sh by the scripts that drive the installed program, with
# $work set: install_program BUILD installs into $work/prefix and gives the
# program a fresh home (fresh_home alone, when $work/prefix is filled some
# other way); launch_program starts it and waits for the start-up dialog
# ($pid, and the dialog's place $dx $dy); past_dialog picks
# "(no sound)", presses PLAY and dismisses the first-run note; main_window
# finds the unit ($wid, $mx $my); start_program does all three. They wait
# for what they need to see, not for a time, so a busy machine only makes
# them slower. $ping_tool (set by install_program, from the build) tells
# when a window has taken the inputs sent to it.
install_program() {
  cmake --install "$1" --prefix "$work/prefix" >/dev/null
  ping_tool="$1/bin/perf_window_ping"
  fresh_home
}
# The dialog, or the unit, has taken what was sent to it.
dialog_took() { answered "$ping_tool" 'About Vinelark'; }
unit_took() { answered "$ping_tool" 'Vinelark (Ortix, Tabletop) Simulator'; }
# ...and painted what they changed: the paint is posted by the event loop
# turn that took them, so a second answer comes after it.
unit_shows() { unit_took && unit_took; }
dialog_shows() { dialog_took && dialog_took; }
fresh_home() {
  mkdir -p "$work/home"
  export HOME="$work/home"
  unset XDG_CONFIG_HOME QT_QPA_PLATFORM SDL_AUDIODRIVER
}
launch_program() {
  (cd / && exec "$work/prefix/games/vinelark" >"$work/log" 2>&1) &
  pid=$!
  local dialog
  dialog="$(timeout 120 xdotool search --sync --onlyvisible --name 'About Vinelark' | sed -n 1p)"
  [ -n "$dialog" ] || { echo "no start-up dialog"; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  dx=$X dy=$Y
}
past_dialog() {
  xdotool mousemove $((dx + 187)) $((dy + 330)) click 1; dialog_took   # open the list
  xdotool key Down Down Down Return; dialog_took                        # "(no sound)"
  play_and_wait
}
# Presses PLAY and waits until the unit has left its place off the screens,
# dismissing the first-run note (any other window with the unit's title,
# centred) when it comes; a minute at most.
play_and_wait() {
  local title='Vinelark \(Ortix, Tabletop\) Simulator' unit w
  unit=" $(xdotool search --name "$title" 2>/dev/null | tr '\n' ' ') "
  xdotool mousemove $((dx + 134)) $((dy + 365)) click 1
  local end=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$end" ]; do
    for w in $(xdotool search --onlyvisible --name "$title" 2>/dev/null); do
      X=-99999 Y=-99999 WIDTH=0 HEIGHT=0
      eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)"
      case "$unit" in
        *" $w "*) [ $((X + WIDTH)) -gt 0 ] && [ $((Y + HEIGHT)) -gt 0 ] && { unit_took; return 0; } ;;
        *) xdotool mousemove 512 384 key Return; unit_took ;;
      esac
    done
    sleep 0.1
  done
  echo "the unit did not show after PLAY"
  exit 1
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
# main_window once the unit is no longer where it waits for PLAY; a minute
# at most.
main_window_placed() {
  local end=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$end" ]; do
    main_window "$@"
    [ -n "$wid" ] && [ "$mx $my" != "-500 -800" ] && return 0
    sleep 0.1
  done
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
# output in $work/log, past the dialog and its unit found; quit_program ends it by Esc. Both call the script's fail.
launch_with() {
  (cd "$work" && exec "$work/prefix/games/vinelark" "$@" >"$work/log" 2>&1) &
  pid=$!
  local dialog
  dialog="$(timeout 120 xdotool search --sync --onlyvisible --name 'About Vinelark' | sed -n 1p)"
  [ -n "$dialog" ] || fail "no start-up dialog"
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  dx=$X dy=$Y
  past_dialog
  main_window
  [ -n "$wid" ] || fail "no main window"
}
quit_program() {
  # No window manager: after a dialog the keyboard is given back by hand.
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool mousemove $((mx + 258)) $((my + 300)) key Escape
  until_true 60 ended || fail "Esc did not end the program"
  wait "$pid" || fail "the program ended with status $?"
}
ended() { ! kill -0 "$pid" 2>/dev/null; }
# save_game GLOB: "Save this game" by F6, the proposed name taken with
# Return once the dialog is up; waits for a file matching GLOB ($saved).
save_game() {
  xdotool mousemove $((mx + 258)) $((my + 300)) key F6
  until_true 60 xdotool search --onlyvisible --name '^Save this game$' >/dev/null || fail "no save dialog after F6"
  answered "$ping_tool" 'Save this game'
  xdotool key Return
  until_true 60 saved_as "$1" || fail "no saved game in $HOME/Documents: $(ls "$HOME/Documents")"
}
saved_as() {
  saved="$(ls $1 2>/dev/null | sed -n 1p || true)"
  [ -n "$saved" ]
}
# The picture a trace ends on: every segment and digit line applied in
# order (a digit position's shown flag and its picture apart), the lit and
# shown ones listed with the digits' pictures.
final_picture() {
  awk 'NF == 3 && $2 ~ /^Im_/ {
         part = ($3 == "shown" || $3 == "hidden") ? " shown" : (($3 == "on" || $3 == "off") ? "" : " picture")
         state[$2 part] = $3
       }
       END { for (n in state) if (state[n] != "off" && state[n] != "hidden" && state[n] != "blank") print n, state[n] }' "$1" | sort
}
