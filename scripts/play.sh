#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game from its build folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
cd "${GD_BUILD_DIR:-$root/build}"
exec ./grand-descent
