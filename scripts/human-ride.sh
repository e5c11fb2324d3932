#!/usr/bin/env bash
# Course 1 played the way a new player plays it, in the real game under Xvfb: lean toward the
# slope with a wobbling hand, jump late (only once a rock or bush is close), tuck near trees and
# now and then for no reason (scripts/human_hand.py).
# Each try rides for up to a minute and tells whether the first checkpoint came before the
# monster's first catch.
#
# The try's data is the build's own, except that course 1 ends at its first checkpoint, so that
# reaching it writes score.brd: its course-1 entry holds the run's time, times caught, collisions
# and crashes. Every try is a new random course, as in the game.
#
# Usage: scripts/human-ride.sh [TRIES (default 3)]
# GD_BUILD_DIR picks the build (default build/).
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${GD_BUILD_DIR:-$root/build}"
tries="${1:-3}"
source "$root/tests/e2e/lib.sh"
e2e_init "$build/grand-descent" "$build/data"
e2e_start_x

# A value of the course-1 entry of score.brd (empty while there is none).
value() {
    awk -v key="$1" '/^\[/ {s = $0; next}
        s == "[p]" {split($0, kv, "="); k = kv[1]; gsub(/ /, "", k); if (k == key) {v = kv[2]; gsub(/ /, "", v); print v}}' \
        "$E2E_WORK/score.brd" 2>/dev/null
}

reached=0
for try in $(seq 1 "$tries"); do
    rm -rf "$E2E_WORK/data" "$E2E_WORK/score.brd"
    e2e_prepare_workdir
    rm "$E2E_WORK/data/states" && mkdir "$E2E_WORK/data/states" && cp "$E2E_DATA/states/"* "$E2E_WORK/data/states/"
    printf '\n[world]\ncvar_mapCheckPointsNeeded = 1\n' >>"$E2E_WORK/data/states/play-1.hms"

    e2e_start_game
    e2e_key space
    e2e_settle 800
    e2e_mouse_move 200 470        # course 1, "DoziVar mode", Juno
    e2e_settle 150
    e2e_click 1 120
    e2e_settle 200
    hand="$(python3 "$root/scripts/human_hand.py" "$E2E_WORK/data" 60 "$try" "$E2E_WORK/score.brd" "$E2E_GAME_PID")"

    bt="$(value bt)"
    if [ -n "$bt" ] && [ "$bt" -gt 0 ] 2>/dev/null; then
        caught="$(value ftc)"
        e2e_log "try $try ($hand): first checkpoint after $(awk -v t="$bt" 'BEGIN {printf "%.1f", t / 100}') s of riding;" \
            "caught $caught times before it, $(value fc) crashes, $(value fb) collisions"
        [ "$caught" = 0 ] && reached=$((reached + 1))
    else
        e2e_log "try $try ($hand): no checkpoint reached"
    fi
    kill "$E2E_GAME_PID" 2>/dev/null
    wait "$E2E_GAME_PID" 2>/dev/null
done
e2e_log "first checkpoint before the first catch: $reached of $tries tries"
[ "$reached" -gt 0 ]
