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
