#!/usr/bin/env bash
# Riding with the keyboard only: the course chosen with the arrow keys and Enter, then Right and
# Left lean the rider both ways, Up jumps it off the snow, Down crouches it, Esc leaves; the run's
# replays/last.gdr verifies. The rider is found on screen as in the mouse playthrough.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fixtures/ride_checks.sh"
e2e_init "$@"
check="$(dirname "$0")/fixtures/imagecheck.py"
e2e_start_x

ride_prepare_calm_course
e2e_start_game

levsel="$(e2e_asset "$E2E_DATA" bitmap-level LEV_SEL_IMG)" || exit 1
lit="$(e2e_asset "$E2E_DATA" bitmap-level LEV_SEL_G_IMG)" || exit 1
PRACTICE="16 92 177 63"
COURSE1="102 234 205 481"

e2e_settle 300
e2e_key space
e2e_settle 800
# The pointer is put down once, away from everything; from here on only keys are pressed. Up
# goes to the nearest button (Practice), Enter presses it, Down goes to the nearest course.
e2e_mouse_move 60 700
e2e_settle 200
e2e_key Up
e2e_key Return
e2e_key Down
e2e_settle 200
chosen="$(e2e_shot chosen)"
for box in "$PRACTICE" "$COURSE1"; do
    # shellcheck disable=SC2086
    python3 "$check" lit "$chosen" "$lit" "$levsel" $box >/dev/null || e2e_fail "[$box] not lit after the arrow keys"
done
e2e_key Return
e2e_settle 1200
e2e_game_running || e2e_fail "the game ended when the course started"
ride1="$(e2e_shot ride-start)"
if python3 "$check" same "$ride1" "$levsel" 0 0 1024 768 >/dev/null 2>&1; then
    e2e_fail "the selection screen stayed after Enter on course 1"
fi

ride_find_juno

upright="$(rider_on "$ride1")" || exit 1
e2e_log "riding: $upright"
tilt0="$(field tilt <<<"$upright")"

# A held lean key turns the body as far as its limit.
e2e_key_down Right
e2e_settle 700
right="$(rider_on "$(e2e_shot lean-right)")" || exit 1
e2e_key_up Right
e2e_key_down Left
e2e_settle 1200
left="$(rider_on "$(e2e_shot lean-left)")" || exit 1
e2e_key_up Left
e2e_log "leaning right: $right; leaning left: $left"
[ "$(field tilt <<<"$right")" -ge $((tilt0 + 30)) ] || e2e_fail "Right did not tip the rider right: $right"
[ "$(field tilt <<<"$left")" -le $((tilt0 - 30)) ] || e2e_fail "Left did not tip the rider left: $left"
# Back towards upright: half as long on Right as it took to go over.
e2e_key_down Right
e2e_settle 330
e2e_key_up Right
e2e_settle 600

ride_expect_jump "e2e_key_down Up" "e2e_key_up Up"
e2e_settle 800
ride_expect_tuck "e2e_key_down Down" "e2e_key_up Down"

# Esc leaves the run for the title, Esc there ends the game; the run was kept and verifies.
e2e_key Escape
e2e_settle 800
e2e_key Escape
e2e_wait_exit 10 || e2e_fail "Esc on the title did not end the game"
[ -f "$E2E_WORK/replays/last.gdr" ] || e2e_fail "no replays/last.gdr"
out="$(cd "$E2E_WORK" && env -u DISPLAY "$E2E_BIN" --verify replays/last.gdr 2>&1)"
status=$?
e2e_log "--verify last.gdr: $(echo "$out" | tr '\n' ' ')"
e2e_expect_eq "$status" 0 "exit status of --verify on the keyboard ride"
e2e_expect_eq "$(echo "$out" | tail -n 1)" verified "last line of --verify"
e2e_pass
