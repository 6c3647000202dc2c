# Sourced by the measuring scripts: a private X server and a scratch folder
# that both go away on exit. Sets $work and DISPLAY. The screen is
# $XVFB_SCREEN (WxH), 1024x768 when unset.
work="$(mktemp -d)"
perf_cleanup() { kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"; }
trap perf_cleanup EXIT
. "$(dirname "${BASH_SOURCE[0]}")/../../tests/xvfb.sh"
start_xvfb "$work" "${XVFB_SCREEN:-1024x768}"
