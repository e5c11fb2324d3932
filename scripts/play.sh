#!/usr/bin/env bash
# The quickest way to a first ride from a fresh clone: installs only what building and running the
# game need, builds only the game and its data (no tests, tools or benchmarks) into build-play/,
# and starts it. Arguments go to the game (e.g. --windowed); it runs in portable mode from its
# build folder, so settings, controls and records stay in build-play/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${GD_PLAY_BUILD_DIR:-$root/build-play}"
bash "$root/scripts/setup.sh" play
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DGD_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target game -j"$(nproc)"
cd "$build"
exec ./grand-descent "$@"
