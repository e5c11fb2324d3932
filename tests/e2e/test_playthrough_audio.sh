#!/usr/bin/env bash
# What the player hears over a play-through: the title song on the title and the selection, the
# course song once course 1 starts, the title song again after Esc. The sound goes through ALSA
# into a WAV file; stretches of it are matched against the decoded songs by content (the
# loudness envelope slid along each song), never by timing.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
fixtures="$(dirname "$0")/fixtures"
command -v oggdec >/dev/null || e2e_fail "missing tool: oggdec"
for song in s1 s5; do
    [ -f "$E2E_DATA/ogg/$song.ogg" ] || e2e_fail "no $song.ogg in the data"
done
e2e_start_x
e2e_prepare_workdir
tuning=none
[ -f "$E2E_DATA/states/play-1.hms" ] || tuning=99
python3 "$fixtures/quick_course.py" "$E2E_WORK/data" --course calm --tuning "$tuning" || e2e_fail "no calm course"

capture="$E2E_WORK/capture.wav"
printf 'pcm.!default { type file; slave.pcm { type null }; file "%s"; format "wav" }\n' "$capture" >"$E2E_WORK/asound.conf"
export ALSA_CONFIG_PATH="$E2E_WORK/asound.conf"

size() { stat -c %s "$capture" 2>/dev/null || echo 0; }
# Bytes of the capture per second (16-bit stereo at the mixer's rate, read from its header).
bytes_per_second() { od -An -tu4 -j28 -N4 "$capture" | tr -d ' '; }
songs=("$E2E_DATA"/ogg/s[1-5].ogg)
expect_song() {
    local what="$1" from="$2" to="$3" want="$4" result
    result="$(python3 "$fixtures/audiocheck.py" closest "$capture" "$from" "$to" "${songs[@]}")" ||
        e2e_fail "$what: $result"
    e2e_log "$what: $result"
    [ "${result%% *}" = "$want" ] || e2e_fail "$what: the capture sounds like ${result%% *}, not $want"
}

e2e_start_game
grep -q '^lastUsed *= *DIGI_ALSA' "$E2E_WORK/settings.ini" ||
    e2e_fail "the game did not open the sound device: $(grep lastUsed "$E2E_WORK/settings.ini")"
e2e_settle 3000
title_end="$(size)"
e2e_key space
e2e_settle 600
e2e_mouse_move 200 470
e2e_settle 100
ride_start="$(size)"
e2e_click 1 120
e2e_settle 4000
e2e_game_running || e2e_fail "the game ended during the ride"
ride_end="$(size)"
e2e_key Escape
e2e_settle 200
back_start="$(size)"
e2e_settle 3000
back_end="$(size)"
e2e_key Escape
e2e_wait_exit 10 || e2e_fail "Esc on the title did not end the game"
e2e_expect_eq "$E2E_STATUS" 0 "exit status"

rate="$(bytes_per_second)"
[ "${rate:-0}" -gt 0 ] || e2e_fail "the capture has no WAV header"
# Half a second is left out after each change so that the stretch holds one song only.
half=$((rate / 2))
expect_song "title" 44 "$title_end" s5.ogg
expect_song "course 1" $((ride_start + half)) "$ride_end" s1.ogg
expect_song "title after Esc" $((back_start + half)) "$back_end" s5.ogg
e2e_pass
