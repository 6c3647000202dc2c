#!/usr/bin/env bash
# Installs the Debian packages the project needs to build, run and test, and
# the web edition's npm test tools as webapp/package-lock.json pins them.
# Does nothing when everything is already present. --player: the Debian
# packages only, not the web edition's test tools (what ./run needs).
set -euo pipefail

PACKAGES=(
  g++ make cmake pkgconf clang-format git
  qt6-base-dev libsdl2-mixer-dev libjpeg62-turbo-dev
  libgtest-dev libbenchmark-dev
  libavcodec-dev libavformat-dev libswscale-dev libswresample-dev libavutil-dev
  libxcb1-dev libxcb-xtest0-dev
  xvfb xauth xdotool x11-utils imagemagick fonts-liberation sox
  dpkg-dev file appstream desktop-file-utils shared-mime-info libglib2.0-bin man-db lintian
  openbox icewm
  retroarch retroarch-dev
  emscripten node-acorn chromium
)
# Node and npm: Debian's, unless a Node that brings its own npm is there.
command -v node >/dev/null 2>&1 || PACKAGES+=(nodejs)
command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
  fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
fi

# ./run plays, and needs none of the test tools below.
[ "${1:-}" = "--player" ] && exit 0

# The web edition's test tools, as package-lock.json pins them; never a
# browser of puppeteer's own (the system's Chromium is used).
web="$(dirname "$0")/../webapp"
if ! cmp -s "$web/package-lock.json" "$web/node_modules/.package-lock.json.installed" 2>/dev/null; then
  (cd "$web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund >/dev/null)
  cp "$web/package-lock.json" "$web/node_modules/.package-lock.json.installed"
fi
