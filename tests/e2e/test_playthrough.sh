#!/usr/bin/env bash
# The whole game end to end under a real X server, driven like a player: title, selection (mode,
# rider, course column), a ride with leaning, a jump and a tuck, pause and resume, Esc back to
# the title, the selection again and its quit button. Screenshots at each step are checked for
# what must be on screen.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fixtures/ride_checks.sh"
e2e_init "$@"
check="$(dirname "$0")/fixtures/imagecheck.py"
e2e_start_x

ride_prepare_calm_course
e2e_start_game

read -r wx wy <<<"$(xwininfo -id "$E2E_WINDOW" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')"
e2e_expect_eq "$wx $wy" "0 0" "window position (screen and game coordinates must agree)"

# The pictures the checks compare against; a data set without them fails here rather than letting
# the picture checks pass unseen.
title="$(e2e_asset "$E2E_DATA" bitmap-menu TITLE_IMG)" || exit 1
levsel="$(e2e_asset "$E2E_DATA" bitmap-level LEV_SEL_IMG)" || exit 1
lit="$(e2e_asset "$E2E_DATA" bitmap-level LEV_SEL_G_IMG)" || exit 1

# Button rectangles that light up (x y w h), as the selection screen copies them.
DOZIVAR="16 14 177 62"
PRACTICE="16 92 177 63"
JUNO="320 12 177 183"
TALI="523 12 179 183"
QUIT="830 13 177 64"
COURSE1="102 234 205 481"
COURSE2="307 234 203 481"

expect_title() {
    local shot
    shot="$(e2e_shot "$1")"
    python3 "$check" same "$shot" "$title" 0 0 1024 768 >/dev/null || e2e_fail "$1: the title picture is not on screen"
}

# expect_buttons SHOT "lit rectangles" "plain rectangles" (each list separated by commas)
expect_buttons() {
    local shot="$1" box
    IFS=, read -ra boxes <<<"$2"
    for box in "${boxes[@]}"; do
        # shellcheck disable=SC2086
        python3 "$check" lit "$shot" "$lit" "$levsel" $box >/dev/null || e2e_fail "$(basename "$shot"): [$box] not lit"
    done
    IFS=, read -ra boxes <<<"$3"
    for box in "${boxes[@]}"; do
        # shellcheck disable=SC2086
        python3 "$check" plain "$shot" "$lit" "$levsel" $box >/dev/null || e2e_fail "$(basename "$shot"): [$box] lit but should not be"
    done
}

# --- Title ---------------------------------------------------------------------------------
e2e_settle 300
expect_title title

# --- Selection: the mode and the rider ------------------------------------------------------
e2e_key space
e2e_settle 800
e2e_game_running || e2e_fail "the game ended on Space"
# Away from every button, so only the defaults are lit: "DoziVar mode" and Juno.
e2e_mouse_move 60 700
e2e_settle 300
expect_buttons "$(e2e_shot selection)" "$DOZIVAR,$JUNO" "$PRACTICE,$TALI,$QUIT,$COURSE1"

e2e_click_at 100 124
e2e_mouse_move 60 700
e2e_settle 200
expect_buttons "$(e2e_shot practice)" "$PRACTICE,$JUNO" "$DOZIVAR,$TALI"

e2e_click_at 100 45
e2e_mouse_move 60 700
e2e_settle 200
expect_buttons "$(e2e_shot dozivar)" "$DOZIVAR,$JUNO" "$PRACTICE,$TALI"

e2e_click_at 612 100
e2e_mouse_move 60 700
e2e_settle 200
expect_buttons "$(e2e_shot tali)" "$DOZIVAR,$TALI" "$PRACTICE,$JUNO"

# Juno in practice: no monster comes to share the screen with the rider, and no life is lost.
e2e_click_at 408 100
e2e_click_at 100 124
e2e_mouse_move 918 45
e2e_settle 200
expect_buttons "$(e2e_shot quit-hover)" "$QUIT,$PRACTICE,$JUNO" "$DOZIVAR,$TALI,$COURSE1"

# Hovering a course column lights it and no other.
e2e_mouse_move 200 470
e2e_settle 250
hover="$(e2e_shot course-hover)"
expect_buttons "$hover" "$COURSE1,$PRACTICE,$JUNO" "$COURSE2,$QUIT"
e2e_game_running || e2e_fail "the game ended on the selection screen"

# --- Ride -----------------------------------------------------------------------------------
e2e_click 1 120
e2e_settle 1200
e2e_game_running || e2e_fail "the game ended when the course started"
ride1="$(e2e_shot ride-start)"
if python3 "$check" same "$ride1" "$levsel" 0 0 1024 768 >/dev/null 2>&1; then
    e2e_fail "the selection screen stayed after choosing a course"
fi
[ "$(python3 "$check" colours "$ride1" 0 0 1024 768)" -gt 8 ] || e2e_fail "the play screen is blank"

# The rider as the screen shows it: "height H tilt T gap G" (see imagecheck.py).
ride_find_juno

upright="$(rider_on "$ride1")" || exit 1
e2e_log "riding: $upright"
[ "$(field gap <<<"$upright")" -le 4 ] || e2e_fail "the rider does not stand on the snow: $upright"

# Lean one way, then the other (the pointer is captured: relative moves). Each move turns the
# body a few degrees as far as its limit, and the body stays where the moves left it.
for i in $(seq 1 12); do e2e_mouse_move_rel 15 0; done
e2e_settle 300
right="$(rider_on "$(e2e_shot lean-right)")" || exit 1
for i in $(seq 1 12); do e2e_mouse_move_rel -15 0; done
e2e_settle 300
left="$(rider_on "$(e2e_shot lean-left)")" || exit 1
e2e_log "leaning right: $right; leaning left: $left"
tilt0="$(field tilt <<<"$upright")"
[ "$(field tilt <<<"$right")" -ge $((tilt0 + 30)) ] || e2e_fail "leaning right did not tip the rider right: $right"
[ "$(field tilt <<<"$left")" -le $((tilt0 - 30)) ] || e2e_fail "leaning left did not tip the rider left: $left"
# Back upright (the last moves went past the limit by as much as this), so the jump lands cleanly.
for i in $(seq 1 5); do e2e_mouse_move_rel 16 0; done
e2e_settle 600

# Jump with the left button, then tuck while the right one is held.
ride_expect_jump "e2e_mouse_down 1" "e2e_mouse_up 1"
e2e_settle 600
ride_expect_tuck "e2e_mouse_down 3" "e2e_mouse_up 3"
e2e_game_running || e2e_fail "the game ended while riding"

# --- Pause: only the shaking "Paused" near the centre changes ------------------------------
# (and the "Practice" label at the bottom left, which shakes in every frame)
PRACTICE_LABEL="0,680,300,767"
e2e_key p
e2e_settle 300
paused=()
for i in 1 2 3 4; do
    paused+=("$(e2e_shot "paused-$i")")
    e2e_settle 120
done
changed=0
for i in 1 2 3; do
    box="$(e2e_diff_box "${paused[0]}" "${paused[$i]}" "$PRACTICE_LABEL")" || e2e_fail "could not compare the paused shots"
    [ "$box" = none ] && continue
    changed=1
    read -r x0 y0 x1 y1 <<<"$box"
    # "Paused" is centred at (512 + dx, 384 + dy - 25) with |dx|, |dy| <= 4, in a 40-pixel face.
    [ "$x0" -ge 312 ] && [ "$x1" -le 712 ] && [ "$y0" -ge 330 ] && [ "$y1" -le 420 ] ||
        e2e_fail "while paused the screen changed outside the centre: $box"
done
[ "$changed" = 1 ] || e2e_fail "no shaking \"Paused\" in four frames while paused"

# Resumed: the world moves again (falling snow at least), outside the centre too.
e2e_key p
e2e_settle 400
a="$(e2e_shot resumed-1)"
e2e_settle 400
b="$(e2e_shot resumed-2)"
box="$(e2e_diff_box "$a" "$b" "$PRACTICE_LABEL")" || e2e_fail "could not compare the resumed shots"
[ "$box" != none ] || e2e_fail "nothing moves after resuming"
read -r x0 y0 x1 y1 <<<"$box"
[ "$x0" -lt 312 ] || [ "$x1" -gt 712 ] || [ "$y0" -lt 330 ] || [ "$y1" -gt 420 ] ||
    e2e_fail "after resuming only the centre changes: $box"

# --- Esc back to the title, then the selection's quit button ------------------------------
e2e_key Escape
e2e_settle 800
e2e_game_running || e2e_fail "Esc during the ride ended the game"
expect_title title-again

e2e_key space
e2e_settle 800
e2e_mouse_move 918 45
e2e_settle 250
expect_buttons "$(e2e_shot selection-again)" "$QUIT,$PRACTICE,$JUNO" "$DOZIVAR,$TALI"
e2e_click 1 120
e2e_wait_exit 10 || e2e_fail "the quit button did not end the game"
e2e_expect_eq "$E2E_STATUS" 0 "exit status after the quit button"
e2e_pass
