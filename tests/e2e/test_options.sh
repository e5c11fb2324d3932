#!/usr/bin/env bash
# The options page from the keyboard: F3 on the selection opens it, Left lowers the music by a
# step, Esc returns, and the quit button ends the game; settings.ini keeps the new volume, and the next start
# shows it on the page as it stood when it was set.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_x
e2e_prepare_workdir
e2e_write_settings $'[game]\nfullscreen = 0\n[audio]\nmaxvolumemusic = 127'

# The pointer's cursor turns in every frame: its corner is left out of every comparison.
CURSOR="60,700"

open_options() {
    e2e_key space
    e2e_settle 800
    e2e_mouse_move 60 700
    e2e_key F3
    e2e_settle 500
}

e2e_start_game
open_options
before="$(e2e_shot options-127)"
selection_box="$(e2e_diff_box "$(e2e_asset "$E2E_DATA" bitmap-level LEV_SEL_IMG)" "$before" "$CURSOR")" ||
    e2e_fail "could not compare with the selection picture"
[ "$selection_box" != none ] || e2e_fail "F3 did not open the options page"
e2e_key Left
e2e_settle 400
after="$(e2e_shot options-lowered)"
box="$(e2e_diff_box "$before" "$after" "$CURSOR")" || e2e_fail "could not compare the options shots"
e2e_log "Left changed the page within: $box"
[ "$box" != none ] || e2e_fail "the music row did not change on Left"
read -r x0 y0 x1 y1 <<<"$box"
# The music row is the first, right under the title: nothing else may change.
[ "$y0" -ge 110 ] && [ "$y1" -le 175 ] || e2e_fail "Left changed more than the music row: $box"
quit_from_selection() {
    e2e_key Escape   # the page
    e2e_settle 300
    e2e_mouse_move 918 45
    e2e_settle 200
    e2e_click 1 120  # the selection's quit button
    e2e_wait_exit 10 || e2e_fail "the quit button did not end the game"
}
quit_from_selection
e2e_expect_eq "$E2E_STATUS" 0 "exit status"
grep -Eq '^maxvolumemusic *= *111$' "$E2E_WORK/settings.ini" ||
    e2e_fail "settings.ini does not keep the lowered volume: $(tr '\n' ' ' <"$E2E_WORK/settings.ini")"

e2e_start_game
open_options
again="$(e2e_shot options-again)"
box="$(e2e_diff_box "$after" "$again" "$CURSOR")" || e2e_fail "could not compare the options shots"
[ "$box" = none ] || e2e_fail "the next start does not show the page as it was left (differs in $box)"
quit_from_selection
e2e_pass
