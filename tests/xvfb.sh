# Sourced by the scripts that need a real X server: start_xvfb DIR starts a
# private Xvfb (1024x768, black root) that picks its own display number, and
# exports DISPLAY and XDG_RUNTIME_DIR. The caller's EXIT trap stops it.
start_xvfb() {
  local dir="$1"
  exec 3>"$dir/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -br -nolisten tcp >"$dir/xvfb.log" 2>&1 &
  for _ in $(seq 50); do [ -s "$dir/display" ] && break; sleep 0.1; done
  [ -s "$dir/display" ] || { echo "Xvfb did not start"; cat "$dir/xvfb.log"; exit 1; }
  export DISPLAY=":$(cat "$dir/display")" XDG_RUNTIME_DIR="$dir"
}
