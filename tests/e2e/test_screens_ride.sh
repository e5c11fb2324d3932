#!/usr/bin/env bash
# The ride's screen around a pause: P freezes the world with the shaking "Paused" word over the
# results block, P again rides on, and Esc goes back to the same title picture.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# Bounding box "x1 y1 x2 y2" of the pixels that differ between two shots, or "none".
diff_box() {
    convert "$1" "$2" -compose difference -composite -separate -evaluate-sequence max -threshold 0 \
        -format '%@' info: 2>/dev/null |
        awk -F'[x+]' '{ if ($1 == 0 || $2 == 0) print "none"; else print $3, $4, $3 + $1 - 1, $4 + $2 - 1 }'
}

# Screenshots NAME until it is the same as BASE ("same") or differs from it ("change"), for up to
# about four seconds; prints the last shot's path and fails when the wanted picture never came.
await_shot() {
    local base="$1" want="$2" name="$3" i shot box
    for i in $(seq 1 16); do
        shot="$(e2e_shot "$name")"
        box="$(diff_box "$base" "$shot")"
        if { [ "$want" = same ] && [ "$box" = none ]; } || { [ "$want" = change ] && [ "$box" != none ]; }; then
            echo "$shot"
            return 0
        fi
        sleep 0.1
    done
    echo "$shot"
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
e2e_mouse_move 200 450
e2e_settle 200
e2e_click
e2e_settle 1500
e2e_game_running || e2e_fail "the game ended when course 1 was started"
riding="$(await_shot "$title" change riding)" || e2e_fail "no ride on the screen"

# Paused: only the shaking word moves ("Paused" centred at 512 + dx, 359 + dy, dx and dy in
# -3..4, one 40-pixel line high); the results block below it is black text.
e2e_key p
e2e_settle 300
paused="$(e2e_shot paused)"
shaken="$(await_shot "$paused" change shaken)" || e2e_fail "nothing moves while paused: the word does not shake"
read -r x1 y1 x2 y2 <<<"$(diff_box "$paused" "$shaken")"
[ "$x1" -ge 362 ] && [ "$x2" -le 662 ] && [ "$y1" -ge 350 ] && [ "$y2" -le 420 ] ||
    e2e_fail "while paused, more than the word changed: $x1 $y1 $x2 $y2"
[ "$(dark_pixels "$paused" 200 434 824 560)" -gt 200 ] || e2e_fail "no results block under the pause"
[ "$(dark_pixels "$paused" 200 584 824 612)" -gt 50 ] || e2e_fail "no records note under the pause"

# P again: the ride goes on and the world moves.
e2e_key p
e2e_settle 300
moving="$(e2e_shot moving)"
await_shot "$moving" change moved >/dev/null || e2e_fail "the ride did not go on after the second P"

# Esc: back to the very same title.
e2e_key Escape 100
e2e_mouse_move 60 500
await_shot "$title" same back >/dev/null || e2e_fail "Esc during the ride did not bring back the title"
e2e_game_running || e2e_fail "the game ended on Esc during the ride"
e2e_pass
