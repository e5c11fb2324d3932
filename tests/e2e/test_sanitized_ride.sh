#!/usr/bin/env bash
# A short ride of the sanitized game (scripts/test-sanitized.sh runs it against build-asan):
# title, selection, help page, a ride with lean, jump, tuck and pause, Esc back, then the quit
# button; and a second start left by Esc on the title. Both must end with status 0 and without
# any AddressSanitizer, UndefinedBehaviorSanitizer or LeakSanitizer report (leaks are checked
# as the process ends).
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
source "$(dirname "$0")/../sanitizer/options.sh"
# Run against the normal build it would prove nothing about memory or undefined behaviour.
grep -q __asan_init "$E2E_BIN" || e2e_fail "$E2E_BIN is not a sanitized build"
e2e_start_x
e2e_prepare_workdir
tuning=none
[ -f "$E2E_DATA/states/play-1.hms" ] || tuning=99
python3 "$(dirname "$0")/fixtures/quick_course.py" "$E2E_WORK/data" --course calm --tuning "$tuning" || e2e_fail "no calm course"
# Sound into nothing, so the mixer and the music stream run under the sanitizers as well.
printf 'pcm.!default { type null }\n' >"$E2E_WORK/asound.conf"
export ALSA_CONFIG_PATH="$E2E_WORK/asound.conf"

expect_clean() {
    if grep -qE "$GD_SANITIZER_REPORT" "$E2E_WORK/game.log"; then e2e_fail "$1: sanitizer report"; fi
    e2e_expect_eq "$E2E_STATUS" 0 "$1: exit status"
}

e2e_start_game
e2e_settle 1000
e2e_key space
e2e_settle 1500
e2e_key F1
e2e_settle 500
e2e_key Escape
e2e_settle 500
e2e_mouse_move 200 470
e2e_settle 300
e2e_click 1 120
e2e_settle 2000
e2e_game_running || e2e_fail "the game ended when the course started"
for i in $(seq 1 10); do e2e_mouse_move_rel 20 0; done
e2e_click 1 300
e2e_click 3 500
for i in $(seq 1 10); do e2e_mouse_move_rel -20 0; done
e2e_key p
e2e_settle 500
e2e_key p
e2e_settle 500
e2e_key Escape
e2e_settle 1500
e2e_key space
e2e_settle 1500
e2e_mouse_move 918 45
e2e_settle 300
e2e_click 1 120
e2e_wait_exit 60 || e2e_fail "the quit button did not end the game"
expect_clean "quit button"

e2e_start_game
e2e_settle 1500
e2e_key Escape
e2e_wait_exit 60 || e2e_fail "Esc on the title did not end the game"
expect_clean "Esc on the title"
e2e_pass
