#!/usr/bin/env bash
# Installs every Debian package the build, the pack and the tests need. Idempotent and quiet.
# One package a line, so that additions from different changes merge cleanly.
set -euo pipefail
packages=(
  build-essential
  cmake
  ninja-build
  pkg-config
  python3
  libsdl2-dev
  libsdl2-mixer-dev
  libfreetype-dev
  libpng-dev
  zlib1g-dev
  libpugixml-dev
  libsqlite3-dev
  libavformat-dev
  libavcodec-dev
  libswscale-dev
  libswresample-dev
  libavutil-dev
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  nlohmann-json3-dev
  python3-fonttools
  python3-pil
  fonts-misaki
  fonts-vlgothic
  lame
  ffmpeg
  xvfb
  xauth
  xdotool
  x11-apps
  clang
  libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
