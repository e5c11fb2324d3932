#!/usr/bin/env bash
# Measures the game's pacing on this machine: runs the engine's main loop on the library's real
# timers (build/tools/tick_counter) for a wall-clock span under a private X server and prints the
# logic ticks run and the hundredths clock's count. Expected over 30 s: about 1200 ticks and 3000.
#
#   bash scripts/measure-ticks.sh [SECONDS] [--spin]
# Uses the build in build/ (or $GD_BUILD_DIR) and a private X server.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${GD_BUILD_DIR:-$root/build}"
seconds="${1:-30}"
shift || true
tool="$build/tools/tick_counter"
[ -x "$tool" ] || { echo "measure-ticks: build first (no $tool)" >&2; exit 1; }

source "$root/tests/e2e/lib.sh"
e2e_init "$tool" "$build/data"
e2e_start_x
(cd "$E2E_WORK" && "$tool" --seconds "$seconds" "$@") || e2e_fail "tick_counter failed"
