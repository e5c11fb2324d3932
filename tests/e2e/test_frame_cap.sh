#!/usr/bin/env bash
# The frame cap through the real program: `maxfps` in settings.ini and `--max-fps N` (which wins
# over the setting, 0 meaning no cap) hold the frames the game presents to about N a second,
# counted by a preloaded shim on every blit onto the screen; without a cap the same title screen
# is drawn far faster, so the count can tell.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
shim="$(dirname "$E2E_BIN")/tests/libframe_count_shim.so"
[ -f "$shim" ] || e2e_fail "no frame counter at $shim"
e2e_start_x
CAP=20

# Prints the frames presented per second on the title over SECONDS, for a run with the given
# settings.ini [game] lines and options.
frame_rate() {
    local settings="$1" seconds="$2" f0 s0 f1 s1 i
    shift 2
    rm -f "$E2E_WORK/frames"
    e2e_write_settings "$(printf '[game]\nfullscreen = 0\n%s' "$settings")"
    e2e_start_program env LD_PRELOAD="$shim" GD_FRAME_COUNT_FILE="$E2E_WORK/frames" "$E2E_BIN" "$@"
    e2e_wait_picture 10 || e2e_fail "the title was not drawn ($settings $*)"
    for i in $(seq 1 50); do [ -s "$E2E_WORK/frames" ] && break; sleep 0.1; done
    read -r f0 s0 <"$E2E_WORK/frames" || e2e_fail "no frame count ($settings $*)"
    sleep "$seconds"
    read -r f1 s1 <"$E2E_WORK/frames"
    e2e_key Escape
    e2e_wait_exit 10 || e2e_fail "Esc on the title did not end the game ($settings $*)"
    e2e_expect_eq "$E2E_STATUS" 0 "exit status ($settings $*)"
    awk -v f0="$f0" -v s0="$s0" -v f1="$f1" -v s1="$s1" 'BEGIN {printf "%d\n", (f1 - f0) / (s1 - s0)}'
}

# settings lines | options | capped?
while IFS='|' read -r settings options capped; do
    # shellcheck disable=SC2086
    rate="$(frame_rate "$settings" 3 $options)"
    e2e_log "settings '$settings', options '$options': $rate frames a second"
    if [ "$capped" = yes ]; then
        [ "$rate" -le $((CAP + CAP / 5)) ] && [ "$rate" -ge $((CAP / 2)) ] ||
            e2e_fail "'$settings' '$options': $rate frames a second, expected about $CAP"
    else
        [ "$rate" -gt $((CAP * 3)) ] || e2e_fail "'$settings' '$options': $rate frames a second without a cap"
    fi
done <<EOF_CASES
maxfps = 0||no
maxfps = $CAP||yes
maxfps = 0|--max-fps $CAP|yes
|--max-fps $CAP|yes
maxfps = $CAP|--max-fps 0|no
EOF_CASES
e2e_pass
