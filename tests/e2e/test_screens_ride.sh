#!/usr/bin/env bash
# The ride's screen around a pause: P freezes the world with the shaking "Paused" word over the
# results block, P again rides on, and Esc goes back to the same title picture.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# The shaking "Paused" word is centred at 512 + dx, 359 + dy (dx and dy in -3..4), one 40-pixel
# line high: while paused nothing else may change, and a running ride changes more than that.
WORD="362 350 662 420"

# Shoots until the screen differs from BASE outside the word's box: only a running ride does that
# (the ground scrolls and the snow falls), for up to about four seconds.
await_ride_moving() {
    local base="$1" i shot box
    for i in $(seq 1 16); do
        shot="$(e2e_shot "$2")"
        box="$(e2e_diff_box "$base" "$shot")" || return 2
        # shellcheck disable=SC2086
        e2e_box_outside "$box" $WORD && return 0
        sleep 0.1
    done
    e2e_log "last change against $(basename "$base"): $box"
    return 1
}

# Pixels of a shot inside x1 y1 x2 y2 dark enough to be the black text.
dark_pixels() {
    convert "$1" -crop "$(($4 - $2 + 1))x$(($5 - $3 + 1))+$2+$3" +repage -colorspace gray -negate \
        -threshold 80% -format '%[fx:mean*w*h]' info: | cut -d. -f1
}

e2e_start_x
e2e_start_game
e2e_mouse_move 60 500
e2e_settle 300
title="$(e2e_shot title)"

e2e_key space
e2e_settle 400
selection="$(e2e_await_shot "$title" change selection 60,500)" || e2e_fail "Space on the title did not bring up the selection"
e2e_settle 300
selection="$(e2e_shot selection)"
e2e_mouse_move 200 450
e2e_settle 200
e2e_click
e2e_settle 1500
e2e_game_running || e2e_fail "the game ended when course 1 was started"
# The ride's screen replaces the whole selection (whose pointer and hint row alone would change).
riding="$(e2e_await_shot "$selection" change riding 200,450 60,500 0,716,1023,767)" ||
    e2e_fail "no ride on the screen after choosing course 1"
read -r x1 y1 x2 y2 <<<"$(e2e_diff_box "$selection" "$riding" 200,450 60,500 0,716,1023,767)"
[ $((x2 - x1)) -gt 800 ] && [ $((y2 - y1)) -gt 500 ] ||
    e2e_fail "the selection stayed after choosing course 1 (changes: $x1 $y1 $x2 $y2)"
await_ride_moving "$riding" riding-on || e2e_fail "the ride does not move"

# Paused: only the shaking word moves ("Paused" centred at 512 + dx, 359 + dy, dx and dy in
# -3..4, one 40-pixel line high); the results block below it is black text.
e2e_key p
e2e_settle 300
paused="$(e2e_shot paused)"
shaken="$(e2e_await_shot "$paused" change shaken)" || e2e_fail "nothing moves while paused: the word does not shake"
box="$(e2e_diff_box "$paused" "$shaken")" || e2e_fail "could not compare the paused shots"
# shellcheck disable=SC2086
! e2e_box_outside "$box" $WORD || e2e_fail "while paused, more than the word changed: $box"
[ "$(dark_pixels "$paused" 200 434 824 560)" -gt 200 ] || e2e_fail "no results block under the pause"
[ "$(dark_pixels "$paused" 200 584 824 612)" -gt 50 ] || e2e_fail "no records note under the pause"

# P again: the ride goes on, so more than the word changes.
e2e_key p
e2e_settle 300
moving="$(e2e_shot moving)"
await_ride_moving "$moving" moved || e2e_fail "the ride did not go on after the second P"

# Esc: back to the very same title.
e2e_key Escape 100
e2e_mouse_move 60 500
e2e_await_shot "$title" same back >/dev/null || e2e_fail "Esc during the ride did not bring back the title"
e2e_game_running || e2e_fail "the game ended on Esc during the ride"
e2e_pass
