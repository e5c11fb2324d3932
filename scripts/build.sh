#!/usr/bin/env bash
# Configures and builds the game, its data, tools and tests into build/ (or $GD_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${GD_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE="${GD_BUILD_TYPE:-RelWithDebInfo}" ${GD_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)"
