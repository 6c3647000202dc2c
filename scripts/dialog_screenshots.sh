#!/usr/bin/env bash
# The start-up dialog's and the about box's screenshots for docs/, taken by
# the test that also measures PLAY's contrast on them.
# Usage: scripts/dialog_screenshots.sh BUILD_DIR [OUT_DIR=docs]
exec bash "$(dirname "$0")/../tests/shell/dialog_screenshots.sh" "$@"
