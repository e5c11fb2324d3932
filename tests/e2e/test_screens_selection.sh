#!/usr/bin/env bash
# The title and the course selection as the player sees them: Space leads from the title to the
# selection; hovering a course lights exactly its column; the mode and rider buttons light
# theirs; the help page opens on F1 and the key that closes it starts nothing; a click on a
# course brings up the ride.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# The rotating pointer and the swaying help hint change between any two shots: they are painted
# out before comparing. The pointer rests at PARK when a shot is meant to show no hover.
PARK_X=60
PARK_Y=500
HINT_ROWS="0,716,1023,767"

# The box of the pixels that differ between two shots (e2e_diff_box), leaving out the parked
# pointer, the hint rows and the pointer's square at each further "x,y".
diff_box() {
    local a="$1" b="$2"
    shift 2
    e2e_diff_box "$a" "$b" "$PARK_X,$PARK_Y" "$HINT_ROWS" "$@"
}

# e2e_await_shot with the same spots left out.
await_shot() {
    local base="$1" want="$2" name="$3"
    shift 3
    e2e_await_shot "$base" "$want" "$name" "$PARK_X,$PARK_Y" "$HINT_ROWS" "$@"
}

# Fails unless every difference lies inside the rectangle x1 y1 x2 y2 and there is one.
expect_diff_inside() {
    local box="$1" x1="$2" y1="$3" x2="$4" y2="$5" what="$6"
    [ "$box" != none ] || e2e_fail "$what: nothing changed on the screen"
    [[ "$box" =~ ^[0-9]+\ [0-9]+\ [0-9]+\ [0-9]+$ ]] || e2e_fail "$what: the shots could not be compared"
    ! e2e_box_outside "$box" "$x1" "$y1" "$x2" "$y2" || e2e_fail "$what: changes spread over $box, outside $x1 $y1 $x2 $y2"
}

# Some pixel differs inside the rectangle x1 y1 x2 y2.
expect_change_within() {
    local a="$1" b="$2" x1="$3" y1="$4" x2="$5" y2="$6" what="$7" n
    n="$(convert "$a" "$b" -compose difference -composite -crop "$((x2 - x1 + 1))x$((y2 - y1 + 1))+$x1+$y1" +repage \
        -separate -evaluate-sequence max -threshold 0 -format '%[fx:mean*w*h]' info:)"
    [ "${n%.*}" -gt 0 ] || e2e_fail "$what: nothing changed inside $x1 $y1 $x2 $y2"
}

park() {
    e2e_mouse_move "$PARK_X" "$PARK_Y"
    e2e_settle 250
}

e2e_start_x
e2e_start_game

# The title.
park
title="$(e2e_shot title)"
colours="$(convert "$title" -unique-colors -format '%w' info:)"
[ "$colours" -gt 16 ] || e2e_fail "the title screen shows no picture ($colours colours)"

e2e_key space
e2e_settle 400
plain="$(await_shot "$title" change plain)" || e2e_fail "Space on the title did not change the screen"
sleep 0.3
plain="$(e2e_shot plain)"
e2e_game_running || e2e_fail "the game ended on the way to the selection"

# Hovering each course lights its column (lit rectangles x 102/307/510/714, y 234..714).
COLUMNS=("102 306" "307 509" "510 713" "714 919")
HOVER_X=(200 400 610 820)
for i in 0 1 2 3; do
    e2e_mouse_move "${HOVER_X[$i]}" 450
    lit="$(await_shot "$plain" change "course$((i + 1))" "${HOVER_X[$i]},450")"
    read -r x1 x2 <<<"${COLUMNS[$i]}"
    expect_diff_inside "$(diff_box "$plain" "$lit" "${HOVER_X[$i]},450")" "$x1" 234 "$x2" 714 "hover over course $((i + 1))"
    park
    await_shot "$plain" same "unhover$((i + 1))" >/dev/null || e2e_fail "course $((i + 1)) stays lit after the pointer left"
done

# Mode buttons: Practice lights its button and darkens DoziVar mode; DoziVar mode undoes it.
e2e_click_at 100 120
park
practice="$(await_shot "$plain" change practice)"
expect_diff_inside "$(diff_box "$plain" "$practice")" 16 14 192 154 "Practice"
expect_change_within "$plain" "$practice" 16 14 192 75 "Practice darkens DoziVar mode"
expect_change_within "$plain" "$practice" 16 92 192 154 "Practice lights up"
e2e_click_at 100 45
park
await_shot "$plain" same dozivar >/dev/null || e2e_fail "DoziVar mode did not restore its lit button"

# Riders: Tali lights her portrait and darkens Juno's; Juno undoes it.
e2e_click_at 610 100
park
tali="$(await_shot "$plain" change tali)"
expect_diff_inside "$(diff_box "$plain" "$tali")" 320 12 701 194 "Tali"
expect_change_within "$plain" "$tali" 320 12 496 194 "Tali darkens Juno"
expect_change_within "$plain" "$tali" 523 12 701 194 "Tali lights up"
e2e_click_at 400 100
park
await_shot "$plain" same juno >/dev/null || e2e_fail "Juno did not light up again"

# Help: with the pointer over course 2, F1 shows the page; each closing key returns to the same
# selection without starting the course. Tali is chosen first: had the selection been left and
# entered again, the rider would be back to Juno and the shot would differ.
e2e_click_at 610 100
e2e_mouse_move 400 450
e2e_settle 250
await_shot "$tali" change hover 400,450 >/dev/null || e2e_fail "course 2 did not light up"
sleep 0.3
hover="$(e2e_shot hover)"
for closer in space Return F1 click Escape; do
    e2e_key F1 300
    await_shot "$hover" change "help-$closer" 400,450 >/dev/null ||
        e2e_fail "F1 did not show the help page (before closing with $closer)"
    case "$closer" in
        click) e2e_click 1 300 ;;
        *) e2e_key "$closer" 300 ;;
    esac
    after="$(await_shot "$hover" same "after-$closer" 400,450)" ||
        e2e_fail "closing help with $closer did not return to the same selection ($(diff_box "$hover" "$after" 400,450))"
    e2e_game_running || e2e_fail "the game ended after closing help with $closer"
done

# A click on the course builds it and the ride's screen replaces the selection.
e2e_click
e2e_settle 1000
e2e_game_running || e2e_fail "the game ended when a course was started"
ride="$(await_shot "$hover" change ride 400,450)"
read -r x1 y1 x2 y2 <<<"$(diff_box "$hover" "$ride" 400,450)"
[ "${x1:-none}" != none ] && [ $((x2 - x1)) -gt 800 ] && [ $((y2 - y1)) -gt 500 ] ||
    e2e_fail "starting course 2 did not bring up the ride's screen (changes: $x1 $y1 $x2 $y2)"
e2e_pass
