#!/usr/bin/env bash
# Start-up and leaving from the title: the window opens at 1024 x 768 and frames reach it, Esc
# (on its release) ends the game with status 0, and the settings and control files are written back.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_x

# A control file without useJoysticks: the game must add it.
e2e_prepare_workdir
rm -f "$E2E_WORK/data/control-1.hmd"
printf '[controlTypes]\nuseKeyboard = 1\nuseMouse = 1\n' >"$E2E_WORK/data/control-1.hmd"
e2e_write_settings $'[game]\nfullscreen = 0'

e2e_start_game
e2e_expect_eq "$(e2e_window_size)" "1024x768" "window size"

# Frames are presented: the screen holds the title picture the game drew (the data must have it).
e2e_asset "$E2E_DATA" bitmap-menu TITLE_IMG >/dev/null || exit 1
e2e_wait_picture 10 || e2e_fail "the title screen shows no picture"
shot="$(e2e_shot first)"
e2e_expect_eq "$(identify -format '%wx%h' "$shot")" "1024x768" "screenshot size"
e2e_game_running || e2e_fail "the game ended by itself"

# Leaving acts on the release: held down, Esc does not end the game yet.
e2e_key_down Escape
e2e_settle 300
e2e_game_running || { e2e_key_up Escape; e2e_fail "the game ended while Esc was still held"; }
e2e_key_up Escape
e2e_wait_exit 10 || e2e_fail "Esc on the title did not end the game"
e2e_expect_eq "$E2E_STATUS" 0 "exit status after Esc"

grep -Eq '^fullscreen *= *0$' "$E2E_WORK/settings.ini" || e2e_fail "settings.ini lacks fullscreen = 0: $(cat "$E2E_WORK/settings.ini")"
for key in useKeyboard useMouse useJoysticks; do
    grep -Eq "^$key *= *[01]$" "$E2E_WORK/data/control-1.hmd" ||
        e2e_fail "control file lacks $key: $(cat "$E2E_WORK/data/control-1.hmd")"
done
grep -Eq '^useJoysticks *= *0$' "$E2E_WORK/data/control-1.hmd" || e2e_fail "useJoysticks not written as 0"
e2e_pass
