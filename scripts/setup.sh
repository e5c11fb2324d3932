#!/usr/bin/env bash
# Installs every Debian package the game needs to build, make its data, run and be tested.
# Idempotent and non-interactive; works as root or through sudo.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake pkg-config
  liballegro4-dev libjpgalleg4-dev libfreetype-dev libvorbis-dev libogg-dev libpng-dev
  libgtest-dev googletest
  # data pipeline: vector art, sound tools, freely licensed fonts
  librsvg2-bin python3 libjpeg-dev imagemagick sox fonts-dejavu-core fonts-comfortaa fonts-quicksand fonts-lato fontconfig
  # tests: headless X server, input driving, screenshots, sanitizers and fuzzers, reference decoder
  xvfb xdotool x11-utils clang libclang-rt-14-dev valgrind vorbis-tools alsa-utils libasound2-plugins
)

if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get -o DPkg::Lock::Timeout=300 update -q
"${SUDO[@]}" apt-get -o DPkg::Lock::Timeout=300 install -y -q --no-install-recommends "${missing[@]}"
