#!/usr/bin/env bash
# Garbage in settings.ini and the control file: the game still starts, takes the defaults (full
# screen, no devices) and writes both files back with them.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_x
e2e_prepare_workdir
rm -f "$E2E_WORK/data/control-1.hmd"
printf '\x01\xff[[controlTypes\nuseMouse == = yes\n\x00\x00[game\nfullscreen\n' >"$E2E_WORK/data/control-1.hmd"
printf '\xfe\xff=\n[game\n fullscreen = = zero\n\x00' >"$E2E_WORK/settings.ini"

# Full screen is asked for; without a full-screen driver the game falls back to a window.
e2e_start_game
e2e_settle 500
e2e_game_running || e2e_fail "the game ended with garbage settings"
e2e_expect_eq "$(e2e_window_size)" "1024x768" "window size"

grep -Eq '^fullscreen *= *1$' "$E2E_WORK/settings.ini" || e2e_fail "settings.ini not rewritten with fullscreen = 1"
for key in useKeyboard useMouse useJoysticks; do
    grep -Eq "^$key *= *0$" "$E2E_WORK/data/control-1.hmd" || e2e_fail "control file lacks $key = 0"
done
# No keyboard is installed, so Esc cannot end it: the trap stops it.
e2e_pass
