#!/usr/bin/env bash
# Riding with the keyboard only: the course chosen with the arrow keys and Enter, then Right and
# Left lean the rider both ways, Up jumps it off the snow, Down crouches it, Esc leaves; the run's
# replays/last.gdr verifies. The rider is found on screen as in the mouse playthrough.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
check="$(dirname "$0")/fixtures/imagecheck.py"
e2e_start_x

# Course 1 as a gentle slope with nothing on it: the ride cannot end by itself while it is driven.
e2e_prepare_workdir
tuning=none
[ -f "$E2E_DATA/states/play-1.hms" ] || tuning=99
python3 "$(dirname "$0")/fixtures/quick_course.py" "$E2E_WORK/data" --course calm --tuning "$tuning" ||
    e2e_fail "could not write the calm course"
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

background="$(e2e_asset "$E2E_WORK/data" course-1 BG_IMG)" || exit 1
board="$(e2e_asset "$E2E_DATA" bitmap-1 JUNO_BOARD_IMG)" || exit 1
body="$(e2e_asset "$E2E_DATA" bitmap-1 JUNO_IMG)" || exit 1
crouch="$(e2e_asset "$E2E_DATA" bitmap-1 JUNO_TUCK_IMG)" || exit 1
rider_on() {
    python3 "$check" rider "$background" "$board" "$body" "$crouch" -- "$@" || e2e_fail "the rider is not on screen"
}
field() { awk -v name="$1" '{for (i = 1; i < NF; i += 2) if ($i == name) print $(i + 1)}'; }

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

highest=0
for try in 1 2 3; do
    e2e_key_down Up
    shots=()
    for i in $(seq 1 10); do shots+=("$(e2e_shot "jump-$try-$i" ppm)"); done
    e2e_key_up Up
    seen="$(rider_on "${shots[@]}")" || exit 1
    highest="$(field gap <<<"$seen" | sort -n | tail -1)"
    [ "$highest" -ge 24 ] && break
    e2e_settle 500
done
e2e_log "highest jump seen: $highest rows above the snow"
[ "$highest" -ge 24 ] || e2e_fail "the rider never left the snow on Up"
e2e_settle 800

standing="$(rider_on "$(e2e_shot before-tuck)")" || exit 1
e2e_key_down Down
e2e_settle 300
tucked="$(rider_on "$(e2e_shot tucked)")" || exit 1
e2e_key_up Down
e2e_log "standing: $standing; tucked: $tucked"
[ "$(field height <<<"$tucked")" -le $(($(field height <<<"$standing") - 15)) ] ||
    e2e_fail "holding Down did not crouch the rider: $tucked (standing: $standing)"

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
