#!/usr/bin/env bash
# The web edition seen by Lighthouse and axe-core (pinned in
# webapp/package-lock.json, run with Debian's Chromium): Lighthouse's scores
# on mobile and desktop, axe's violations on three screens. Exits 1 if axe
# finds any. About two minutes.
# Usage: scripts/audit_web.sh [SITE [OUT]]  (no SITE: ./web --build, then build-web/site)
set -euo pipefail
cd "$(dirname "$0")/.."
site="${1:-}"
[ -n "$site" ] || { ./web --build >/dev/null && site=build-web/site; }
exec node scripts/audit_web.mjs "$site" "${2:-}"
