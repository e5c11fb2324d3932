#!/usr/bin/env bash
# The window's close button leaves the game as the quit button does (status 0, settings saved)
# from the pages that run loops of their own: the records page (F2 on the selection) here; the
# title and the selection are covered by test_install.sh.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
fixtures="$(cd "$(dirname "$0")/fixtures" && pwd)"
e2e_start_x
e2e_start_game

e2e_wait_picture 10 || e2e_fail "the title screen shows no picture"
title="$(e2e_shot title)"
e2e_key space
selection="$(e2e_await_shot "$title" change selection)" && e2e_wait_picture 10 ||
    e2e_fail "Space on the title did not bring up the selection"
e2e_settle 300
selection="$(e2e_shot selection)"

# The records page is a white panel with a black frame three pixels wide over the selection
# picture (40,40 to 984,728): its corners, frame and the white inside it, which the selection
# itself does not show. A screen that merely changed (the selection's turning pointer) is not it.
records_page_shown() {
    local shot="$1" x y
    for xy in 40,40 42,42 984,728 982,726 40,728 984,40; do
        IFS=, read -r x y <<<"$xy"
        [ "$(e2e_pixel "$shot" "$x" "$y")" = "0 0 0" ] || return 1
    done
    for xy in 50,50 974,50 50,718 974,718 200,48; do
        IFS=, read -r x y <<<"$xy"
        [ "$(e2e_pixel "$shot" "$x" "$y")" = "255 255 255" ] || return 1
    done
}
records_page_shown "$selection" && e2e_fail "the selection already looks like the records page"

e2e_key F2
shown=""
for i in $(seq 1 30); do
    records_page_shown "$(e2e_shot records)" && { shown=1; break; }
    e2e_game_running || break
    sleep 0.2
done
[ -n "$shown" ] || e2e_fail "F2 did not open the records page (no white panel in its black frame)"
e2e_game_running || e2e_fail "the game ended on the records page"
e2e_settle 300

python3 "$fixtures/close_window.py" "$E2E_WINDOW" || e2e_fail "could not press the close button"
e2e_wait_exit 10 || e2e_fail "the close button did not end the game on the records page"
e2e_expect_eq "$E2E_STATUS" 0 "exit status after the close button"
[ -f "$E2E_WORK/settings.ini" ] || e2e_fail "settings.ini was not written"
grep -Eq '^maxvolumemaster *= *[0-9]+$' "$E2E_WORK/settings.ini" ||
    e2e_fail "the volumes were not saved at the end: $(cat "$E2E_WORK/settings.ini")"
e2e_pass
