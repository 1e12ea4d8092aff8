#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev pulseaudio pulseaudio-utils
  libminizip-dev zlib1g-dev libfmt-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev libdbus-1-dev
  clang libclang-rt-14-dev
  xvfb xauth xclip dbus dbus-bin dbus-daemon libglib2.0-bin poppler-utils unzip fonts-liberation2 libhamlib-utils
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
