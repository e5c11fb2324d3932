#!/usr/bin/env bash
# The options page from the keyboard: F3 on the selection opens it, Left lowers the music by a
# step, Esc returns, and the game is left; settings.ini keeps the new volume, and the next start
# shows it on the page as it stood when it was set.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
check="$(dirname "$0")/fixtures/imagecheck.py"
e2e_start_x
e2e_prepare_workdir
e2e_write_settings $'[game]\nfullscreen = 0\n[audio]\nmaxvolumemusic = 127'

# The music row: its label and value, right under the title.
ROW="60 130 904 60"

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
e2e_key Left
e2e_settle 400
after="$(e2e_shot options-lowered)"
# shellcheck disable=SC2086
if python3 "$check" same "$after" "$before" $ROW >/dev/null 2>&1; then
    e2e_fail "the music row did not change on Left"
fi
e2e_key Escape      # the page
e2e_settle 300
e2e_key Escape      # the selection, back to the title
e2e_settle 600
e2e_key Escape      # the title: the game ends
e2e_wait_exit 10 || e2e_fail "the game did not end"
e2e_expect_eq "$E2E_STATUS" 0 "exit status"
grep -Eq '^maxvolumemusic *= *111$' "$E2E_WORK/settings.ini" ||
    e2e_fail "settings.ini does not keep the lowered volume: $(tr '\n' ' ' <"$E2E_WORK/settings.ini")"

e2e_start_game
open_options
again="$(e2e_shot options-again)"
# shellcheck disable=SC2086
python3 "$check" same "$again" "$after" $ROW >/dev/null ||
    e2e_fail "the next start does not show the lowered volume on the page"
e2e_key Escape
e2e_settle 300
e2e_key Escape
e2e_settle 600
e2e_key Escape
e2e_wait_exit 10 || e2e_fail "the game did not end the second time"
e2e_pass
