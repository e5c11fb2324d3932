#!/usr/bin/env bash
# How far the real game's clock drifts from its ticks: course 1 ridden in the real game under
# Xvfb by a wobbling human hand (scripts/human_hand.py), paused now and then, left with Esc, and
# each run's replays/last.gdr kept. tools/replay_clock then prints, for every run, how far its
# clock ran behind and ahead of its ticks (hundredths). Run it on a loaded machine too (say with
# a build going on) to see the margins the verifier must allow.
#
# Usage: scripts/clock-drift.sh [RUNS (default 4)] [SECONDS (default 40)] [BUSY (default 0)]
# BUSY busy loops run beside the game to load the machine. GD_BUILD_DIR picks the build (default
# build/). The replays stay in build/clock-drift/.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${GD_BUILD_DIR:-$root/build}"
runs="${1:-4}"
seconds="${2:-40}"
busy="${3:-0}"
source "$root/tests/e2e/lib.sh"
e2e_init "$build/grand-descent" "$build/data"
e2e_start_x
kept="$build/clock-drift"
mkdir -p "$kept"
e2e_prepare_workdir
hogs=()
for i in $(seq 1 "$busy"); do
    (while :; do :; done) &
    hogs+=($!)
done
for run in $(seq 1 "$runs"); do
    # The hand stops once course 1 has a time: every run starts without records.
    rm -f "$E2E_WORK/replays/last.gdr" "$E2E_WORK/score.brd"
    e2e_start_game
    e2e_key space
    e2e_settle 800
    e2e_mouse_move 200 470        # course 1, "DoziVar mode", Juno
    e2e_settle 150
    e2e_click 1 120
    e2e_settle 200
    half=$((seconds / 2))
    python3 "$root/scripts/human_hand.py" "$E2E_WORK/data" "$half" "$run" "$E2E_WORK/score.brd" "$E2E_GAME_PID" >/dev/null
    e2e_key p
    e2e_settle 1500
    e2e_key p
    python3 "$root/scripts/human_hand.py" "$E2E_WORK/data" "$half" "$((run + 100))" "$E2E_WORK/score.brd" "$E2E_GAME_PID" >/dev/null
    e2e_key Escape
    e2e_settle 1500
    kill "$E2E_GAME_PID" 2>/dev/null
    wait "$E2E_GAME_PID" 2>/dev/null
    if [ -f "$E2E_WORK/replays/last.gdr" ]; then
        cp "$E2E_WORK/replays/last.gdr" "$kept/run-$run.gdr"
    else
        e2e_log "run $run left no replay"
    fi
done
[ ${#hogs[@]} -eq 0 ] || kill "${hogs[@]}" 2>/dev/null
cd "$E2E_WORK" && "$build/tools/replay_clock" "$kept"/run-*.gdr
