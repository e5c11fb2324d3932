#!/usr/bin/env bash
# The selection screen's quit button ends the game with status 0, and a first run in a fresh
# folder leaves a records file holding the empty table's checksum and the two diagnostic keys.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_x
e2e_start_game
[ ! -e "$E2E_WORK/score.brd" ] || e2e_fail "score.brd exists before the selection was shown"

e2e_wait_picture 10 || e2e_fail "the title screen shows no picture"
title="$(e2e_shot title)"
e2e_key space
e2e_await_shot "$title" change selection >/dev/null && e2e_wait_picture 10 ||
    e2e_fail "Space on the title did not bring up the selection"
e2e_game_running || e2e_fail "the game ended on the way to the selection"

# Pressing and releasing beside the button does nothing.
e2e_mouse_move 831 40
e2e_settle 100
e2e_click
e2e_settle 200
e2e_game_running || e2e_fail "a click on the quit button's edge ended the game"

e2e_mouse_move 900 40
e2e_settle 100
e2e_click
e2e_wait_exit 10 || e2e_fail "the quit button did not end the game"
e2e_expect_eq "$E2E_STATUS" 0 "exit status after the quit button"

[ -f "$E2E_WORK/score.brd" ] || e2e_fail "no score.brd was written"
value() {
    awk -F'=' -v key="$1" '{ gsub(/[ \t\r]/, "", $1); gsub(/[ \t\r]/, "", $2) } $1 == key { print $2 }' "$E2E_WORK/score.brd"
}
e2e_expect_eq "$(value dontcheat)" -26 "dontcheat"
e2e_expect_eq "$(value dontcheatWas1)" 0 "dontcheatWas1"
e2e_expect_eq "$(value dontcheatWas2)" -26 "dontcheatWas2"
e2e_pass
