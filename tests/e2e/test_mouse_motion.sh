#!/usr/bin/env bash
# Pointer motion reaches the game whole: the per-tick movement of the real window's mouse adds
# up to the hand's motion, for absolute and relative moves, and with capture on the jump back to
# the middle is never seen as movement while the hand's motion still all arrives.
# Uses tools/mouse_probe, which opens the window through the game's own display and input code.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
probe="$(dirname "$E2E_BIN")/tools/mouse_probe"
[ -x "$probe" ] || e2e_fail "no mouse probe at $probe"
e2e_start_x

# Lines the probe has printed so far.
log_mark() { wc -l <"$E2E_WORK/game.log"; }
# Sums dx and dy of the polls printed after line $1; prints "DX DY POLLS LAST_X LAST_Y".
sum_after() {
    awk -v from="$1" 'NR > from && $1 == "poll" {dx += $8; dy += $10; n++; x = $4; y = $6}
                      END {printf "%d %d %d %d %d\n", dx, dy, n, x, y}' "$E2E_WORK/game.log"
}
# Counts the polls after line $1 on which the pointer was put back to the middle of an axis:
# the movement seen plus the previous position lands beyond the margin, yet the position is the middle.
jumps_after() {
    awk -v from="$1" -v axis="$2" 'NR > from && $1 == "poll" {
            pos = (axis == "x") ? $4 : $6; d = (axis == "x") ? $8 : $10; mid = (axis == "x") ? 512 : 384
            if (seen && pos == mid && prev + d != mid) n++
            prev = pos; seen = 1 }
        END {print n + 0}' "$E2E_WORK/game.log"
}

# The jump back to the middle is a pointer warp: a step of the hand that is in flight at that very
# moment can be dropped by the library with it. Anything beyond one step (10 px) per jump is lost motion.
expect_within_jumps() {
    local got="$1" hand="$2" jumps="$3" what="$4"
    e2e_log "$what: $got of $hand px over $jumps jumps"
    [ "$got" -le "$hand" ] && [ "$got" -ge $((hand - 10 * jumps)) ] ||
        e2e_fail "$what: $got px seen of $hand px moved, $jumps jumps"
}

# --- Steering: no capture -------------------------------------------------------------------
e2e_start_program "$probe" --seconds 60
e2e_wait_log '^ready' || e2e_fail "the probe did not start polling"
e2e_mouse_move 300 384
e2e_settle 300

# Frames reach the window: the cursor's red cross is centred on the pointer over the probe's
# dark blue background.
shot="$(e2e_shot cursor)"
read -r r g b <<<"$(e2e_pixel "$shot" 300 384)"
[ "$r" -ge 240 ] && [ "$g" -le 8 ] && [ "$b" -le 8 ] || e2e_fail "no red cursor centre at the pointer: $r $g $b"
read -r r g b <<<"$(e2e_pixel "$shot" 330 414)"
[ "$r" -le 8 ] && [ "$g" -le 8 ] && [ "$b" -ge 56 ] && [ "$b" -le 72 ] || e2e_fail "background not drawn: $r $g $b"

mark="$(log_mark)"
for i in $(seq 1 40); do
    e2e_mouse_move $((300 + 10 * i)) 384
    e2e_settle 30
done
e2e_settle 200
read -r dx dy polls x y <<<"$(sum_after "$mark")"
e2e_expect_eq "$dx $dy" "400 0" "movement of 40 absolute moves of +10"
e2e_expect_eq "$x" 700 "pointer after the absolute moves"
[ "$polls" -ge 20 ] || e2e_fail "the moves reached only $polls polls"

mark="$(log_mark)"
for i in $(seq 1 40); do e2e_mouse_move_rel -10 0; done
for i in $(seq 1 20); do e2e_mouse_move_rel 0 10; done
e2e_settle 200
read -r dx dy polls x y <<<"$(sum_after "$mark")"
e2e_expect_eq "$dx $dy" "-400 200" "movement of relative moves"
e2e_expect_eq "$x $y" "300 584" "pointer after the relative moves"

e2e_key Escape
e2e_wait_exit 10 || e2e_fail "the probe did not end on Esc"
e2e_expect_eq "$E2E_STATUS" 0 "probe exit status"

# --- Capture on: the pointer is kept away from the edges -------------------------------------
e2e_start_program "$probe" --capture --seconds 60
e2e_wait_log '^ready' || e2e_fail "the probe did not start polling"
e2e_settle 300
mark="$(log_mark)"
for i in $(seq 1 100); do e2e_mouse_move_rel 10 0; done
e2e_settle 200
read -r dx dy polls x y <<<"$(sum_after "$mark")"
xjumps="$(jumps_after "$mark" x)"
[ "$xjumps" -ge 2 ] || e2e_fail "1000 px to the right made $xjumps jumps back to the middle"
expect_within_jumps "$dx" 1000 "$xjumps" "hand's motion to the right with capture"
e2e_expect_eq "$dy" 0 "vertical movement while moving right with capture"

mark="$(log_mark)"
for i in $(seq 1 60); do e2e_mouse_move_rel 0 -10; done
e2e_settle 200
read -r dx dy polls x y <<<"$(sum_after "$mark")"
yjumps="$(jumps_after "$mark" y)"
[ "$yjumps" -ge 1 ] || e2e_fail "600 px up made no jump back to the middle"
expect_within_jumps "$((-dy))" 600 "$yjumps" "hand's motion upwards with capture"
e2e_expect_eq "$dx" 0 "horizontal movement while moving up with capture"

e2e_key Escape
e2e_wait_exit 10 || e2e_fail "the probe did not end on Esc"
e2e_expect_eq "$E2E_STATUS" 0 "probe exit status"
e2e_pass
