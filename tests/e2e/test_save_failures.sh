#!/usr/bin/env bash
# A records file that cannot be saved (a full disk, a read-only folder: the write-fault shim makes
# every write of score.brd fail so) costs nothing but the new record: the old file stays as it
# was, the game says in one line which file it could not save and why, and the selection screen
# comes back, so the player rides on (a second ride ends the same way) and quits normally.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
shim="$(dirname "$E2E_BIN")/tests/libwrite_fault_shim.so"
[ -f "$shim" ] || e2e_fail "no write-fault shim at $shim"
e2e_start_x
e2e_prepare_workdir
python3 "$(dirname "$0")/fixtures/quick_course.py" "$E2E_WORK/data" --course quick --tuning 1 ||
    e2e_fail "could not write the quick course"
brd="$E2E_WORK/score.brd"
# Course 1 held in 45.23 s, 3 lives, a clean run otherwise; the check adds up (13535).
old=$'[scores]\ndontcheat = 13535\n\n[p]\nbt = 4523\nmlae = 3\nftc = 0\nfb = 2\nfc = 1\n'

click_at() {
    e2e_mouse_move "$1" "$2"
    e2e_settle 100
    e2e_click 1 120
    e2e_settle 200
}

# Rides course 1 in "DoziVar mode" from the selection and waits for the Nth failure line.
ride_until_failure() {
    local n="$1" i
    click_at 100 45
    click_at 200 470
    for i in $(seq 1 150); do
        [ "$(grep -c 'Could not save' "$E2E_WORK/game.log")" -ge "$n" ] && return 0
        e2e_game_running || e2e_fail "the game ended during ride $n"
        sleep 0.1
    done
    e2e_fail "ride $n did not end in a failed save within 15 s"
}

for fault in "ENOSPC No space left on device" "EROFS Read-only file system"; do
    error="${fault%% *}" reason="${fault#* }"
    printf '%s' "$old" >"$brd"
    export LD_PRELOAD="$shim" GD_FAULT_FILE=score.brd GD_FAULT_ERRNO="$error"
    e2e_start_game
    unset LD_PRELOAD GD_FAULT_FILE GD_FAULT_ERRNO
    e2e_key space
    e2e_settle 800
    ride_until_failure 1
    e2e_settle 500
    ride_until_failure 2
    e2e_settle 500
    click_at 918 45
    e2e_wait_exit 10 || e2e_fail "the quit button did not end the game ($error)"
    e2e_expect_eq "$E2E_STATUS" 0 "exit status after failed saves ($error)"
    e2e_expect_eq "$(cat "$brd")" "$(printf '%s' "$old")" "score.brd after failed saves ($error)"
    [ -e "$brd.tmp" ] && e2e_fail "a temporary was left beside score.brd ($error)"
    lines="$(grep 'Could not save' "$E2E_WORK/game.log")"
    e2e_log "$error: $(echo "$lines" | head -n 1)"
    e2e_expect_eq "$(echo "$lines" | grep -c "score.brd.*$reason")" 2 "failure lines naming score.brd and the reason ($error)"
done
e2e_pass
