#!/usr/bin/env bash
# Without any X display the game cannot start its library: it says so and ends with status 1
# instead of crashing.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_prepare_workdir
e2e_write_settings $'[game]\nfullscreen = 0'

status=0
(cd "$E2E_WORK" && exec env -u DISPLAY timeout 20 "$E2E_BIN") >"$E2E_WORK/game.log" 2>&1 || status=$?
e2e_expect_eq "$status" 1 "exit status without a display"
grep -q "Error initialising the game library" "$E2E_WORK/game.log" || e2e_fail "no message about the failed start"
e2e_pass
