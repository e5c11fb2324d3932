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

e2e_key F2
e2e_await_shot "$selection" change records >/dev/null || e2e_fail "F2 did not open the records page"
e2e_game_running || e2e_fail "the game ended on the records page"
e2e_settle 300

python3 "$fixtures/close_window.py" "$E2E_WINDOW" || e2e_fail "could not press the close button"
e2e_wait_exit 10 || e2e_fail "the close button did not end the game on the records page"
e2e_expect_eq "$E2E_STATUS" 0 "exit status after the close button"
[ -f "$E2E_WORK/settings.ini" ] || e2e_fail "settings.ini was not written"
grep -Eq '^maxvolumemaster *= *[0-9]+$' "$E2E_WORK/settings.ini" ||
    e2e_fail "the volumes were not saved at the end: $(cat "$E2E_WORK/settings.ini")"
e2e_pass
