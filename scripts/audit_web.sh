#!/usr/bin/env bash
# The web edition seen by Lighthouse and axe-core (pinned in
# webapp/package-lock.json, run with Debian's Chromium): Lighthouse's scores
# on mobile and desktop, axe's violations on three screens. Exits 1 if axe
# finds any. About two minutes.
# Usage: scripts/audit_web.sh [BUILD_DIR [OUT]]  (no BUILD_DIR: ./web --build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-}"
if [ -z "$build" ]; then
  ./web --build >/dev/null
  build=build-web
else
  cmake --build "$build" --target web-site >/dev/null
fi
exec node scripts/audit_web.mjs "$build/site" "${2:-}"
