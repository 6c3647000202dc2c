# Sourced by the scripts that need a real X server: start_xvfb DIR [WxH] starts a
# private Xvfb (1024x768 unless given, black root) that picks its own display number, and
# exports DISPLAY and XDG_RUNTIME_DIR. The caller's EXIT trap stops it.
# yellow_pixels SHOT X Y W H counts the lit-segment yellow in a rectangle
# of a screenshot.
start_xvfb() {
  local dir="$1" size="${2:-1024x768}"
  exec 3>"$dir/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -br -nolisten tcp >"$dir/xvfb.log" 2>&1 &
  for _ in $(seq 50); do [ -s "$dir/display" ] && break; sleep 0.1; done
  [ -s "$dir/display" ] || { echo "Xvfb did not start"; cat "$dir/xvfb.log"; exit 1; }
  export DISPLAY=":$(cat "$dir/display")" XDG_RUNTIME_DIR="$dir"
}

yellow_pixels() {
  convert "$1" -crop "$4x$5+$2+$3" +repage txt:- |
    awk -F'[(,)]' 'NR > 1 && $3 > 170 && $4 > 140 && $5 < 110 { n++ } END { print n + 0 }'
}

# until_true SECONDS CMD...: CMD tried every 0.05 s until it succeeds; false
# once SECONDS have gone by, a bound that only guards a hang (a busy machine
# only makes the wait longer).
until_true() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.05
  done
}
# lit_in SHOT X Y W H MIN: a fresh screenshot of the root as $work/SHOT.png
# with at least MIN yellow pixels in the rectangle; dark_in ... MAX, fewer
# than MAX.
lit_in() { import -window root "$work/$1.png" && [ "$(yellow_pixels "$work/$1.png" "$2" "$3" "$4" "$5")" -ge "$6" ]; }
dark_in() { import -window root "$work/$1.png" && [ "$(yellow_pixels "$work/$1.png" "$2" "$3" "$4" "$5")" -lt "$6" ]; }
# answered PING TITLE: the window titled TITLE (its start) has answered a
# window manager's ping, so it has taken every input sent before; PING is
# the build's perf_window_ping.
answered() { "$1" "$2" 0 >/dev/null || { echo "the window '$2' did not answer a ping"; exit 1; }; }
