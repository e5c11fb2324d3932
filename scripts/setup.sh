#!/usr/bin/env bash
# Installs the Debian packages a task needs; idempotent and non-interactive; works as root or
# through sudo.
#   bash scripts/setup.sh           everything: build, data, run, tests and packaging (scripts/test.sh)
#   bash scripts/setup.sh play      only what building the game and its data and running it need
#   bash scripts/setup.sh package   play and server, plus the package builder and its validators
#   bash scripts/setup.sh server    play, plus what the world-records server builds against
set -euo pipefail

# build the game and make its data: compiler, libraries, vector art, freely licensed fonts
PLAY=(
  build-essential cmake pkg-config
  liballegro4-dev libjpgalleg4-dev libfreetype-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev
  librsvg2-bin python3 fonts-comfortaa fonts-lato fontconfig
)
# the world-records server (server/): HTTP, its two databases, the hash of the players' keys
SERVER=(libcpp-httplib-dev libsqlite3-dev libpqxx-dev libsodium-dev)
# the .deb and its checks
PACKAGE=(dpkg-dev fakeroot file desktop-file-utils appstream lintian)
# tests: unit tests, headless X server, input driving, screenshots, sanitizers and fuzzers,
# reference decoder, sound tools, the fonts the tests draw with, and gdb (with binutils) for the
# backtrace of a game that dies of a signal; a PostgreSQL server the storage tests start
# themselves, a browser for the leaderboard page's screenshots and curl for the server program test
TEST=(
  libgtest-dev googletest
  xvfb xdotool x11-utils imagemagick clang libclang-rt-14-dev valgrind vorbis-tools alsa-utils
  libasound2-plugins sox fonts-dejavu-core fonts-quicksand openbox gdb binutils
  postgresql chromium curl
)

case "${1:-all}" in
  play) PACKAGES=("${PLAY[@]}") ;;
  server) PACKAGES=("${PLAY[@]}" "${SERVER[@]}") ;;
  package) PACKAGES=("${PLAY[@]}" "${SERVER[@]}" "${PACKAGE[@]}") ;;
  all) PACKAGES=("${PLAY[@]}" "${SERVER[@]}" "${PACKAGE[@]}" "${TEST[@]}") ;;
  *) echo "usage: $0 [play|server|package|all]" >&2; exit 2 ;;
esac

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
