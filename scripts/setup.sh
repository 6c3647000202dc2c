#!/usr/bin/env bash
# Installs the Debian packages the project needs to build, run and test.
# Does nothing when everything is already present.
set -euo pipefail

PACKAGES=(
  g++ make cmake pkgconf clang-format git
  qt6-base-dev libsdl2-mixer-dev libjpeg62-turbo-dev
  libgtest-dev libbenchmark-dev
  libxcb1-dev libxcb-xtest0-dev
  xvfb xauth xdotool x11-utils imagemagick fonts-liberation sox
  dpkg-dev file appstream desktop-file-utils man-db lintian
  openbox icewm
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
