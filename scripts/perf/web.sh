#!/usr/bin/env bash
# The web edition's figures (first load, .wasm size, time to the unit painted,
# tick timing over MINUTES of play at three frame rates, a hidden page, CPU
# beside a floor page, sound and input latency), in headless Chromium on
# 127.0.0.1; about MINUTES + 9 minutes. With --cpu, only the CPU beside the
# floor page (about 7 minutes); with --first-load, only the first load.
# Usage: scripts/perf/web.sh [--cpu | --first-load] [BUILD_DIR [MINUTES]]  (no BUILD_DIR: ./web --build)
set -euo pipefail
cd "$(dirname "$0")/../.."
only=()
if [ "${1:-}" = --cpu ] || [ "${1:-}" = --first-load ]; then
  only=("$1")
  shift
fi
build="${1:-}"
if [ -z "$build" ]; then
  ./web --build >/dev/null
  build=build-web
else
  cmake --build "$build" --target web-site >/dev/null
fi
exec node scripts/perf/web.mjs "$build/site" "${2:-10}" "${only[@]}"
