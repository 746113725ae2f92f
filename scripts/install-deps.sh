#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Voxlume needs.
# Idempotent and quiet when everything is already there. With --bench it also
# installs the reference implementations the benchmarks compare against.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache
  libwxgtk3.2-dev
  libgl-dev libglu1-mesa-dev freeglut3-dev mesa-utils libgl1-mesa-dri
  xvfb xauth x11-utils
  povray povray-includes
  libgtest-dev libgmock-dev libbenchmark-dev
  imagemagick
  locales gettext
  fonts-dejavu-core fonts-dejavu-extra fonts-liberation
)
if [[ "${1:-}" == "--bench" ]]; then
  packages+=(python3-vtk9 python3-scipy python3-skimage python3-numpy)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The tests run number formatting under a comma-decimal locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
