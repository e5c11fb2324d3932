#!/usr/bin/env bash
# The game's sound reaches the sound card: ALSA writes what it is given into a file, and the
# capture is checked for content (never timing: the capture runs faster than real time).
#  1. Effects silenced: the title music is heard, and it is the title song from its beginning.
#  2. Music silenced: nothing is heard on the title; leaving it for the selection screen brings the
#     title's anvil, and once that has rung out a click on a mode button brings its own effect.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
bench="$(dirname "$E2E_BIN")/bench/ogg_decode"
[ -x "$bench" ] || e2e_fail "no capture reader at $bench"
[ -f "$E2E_DATA/ogg/s5.ogg" ] || e2e_fail "no title song in $E2E_DATA/ogg"
grep -qs 'BUMP_SFX' "$E2E_DATA/sfx-1.hmd" || e2e_fail "no BUMP_SFX in the effects"
command -v oggdec >/dev/null || e2e_fail "missing tool: oggdec"
e2e_start_x

# Captures into E2E_WORK/NAME.wav.
capture_into() {
    printf 'pcm.!default { type file; slave.pcm { type null }; file "%s"; format "wav" }\n' \
        "$E2E_WORK/$1.wav" >"$E2E_WORK/asound.conf"
    export ALSA_CONFIG_PATH="$E2E_WORK/asound.conf"
}
field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }
bytes_of() { stat -c %s "$1" 2>/dev/null || echo 0; }

# Waits until the capture holds at least BYTES bytes, for up to 20 seconds.
await_capture() {
    local i
    for i in $(seq 1 200); do
        [ "$(bytes_of "$1")" -ge "$2" ] && return 0
        sleep 0.1
    done
    return 1
}

# 1. The title music.
capture_into music
e2e_write_settings $'[game]\nfullscreen = 0\n[audio]\nmaxvolumesounds = 0'
e2e_start_game
# Four seconds of 16-bit stereo at 44.1 kHz.
await_capture "$E2E_WORK/music.wav" 705600 || e2e_fail "the sound driver wrote no music"
e2e_key Escape
e2e_wait_exit 10 || e2e_fail "Esc on the title did not end the game"
grep -Eq '^lastUsed *= *DIGI_ALSA$' "$E2E_WORK/settings.ini" ||
    e2e_fail "the ALSA driver was not the one installed: $(cat "$E2E_WORK/settings.ini")"
stats="$("$bench" stats "$E2E_WORK/music.wav")"
e2e_log "music capture: $stats"
[ "$(echo "$stats" | field sounding)" -gt 44100 ] || e2e_fail "under a second of music was heard: $stats"
oggdec -Q -R -o "$E2E_WORK/s5.raw" "$E2E_DATA/ogg/s5.ogg" || e2e_fail "oggdec could not decode the title song"
match="$("$bench" match "$E2E_WORK/music.wav" "$E2E_WORK/s5.raw")"
e2e_log "music against the title song: $match"
awk -v c="$(echo "$match" | field correlation)" 'BEGIN { exit !(c > 0.9) }' ||
    e2e_fail "what was heard is not the title song from its start: $match"

# 2. An effect, with the music silenced.
capture_into effect
e2e_write_settings $'[game]\nfullscreen = 0\n[audio]\nmaxvolumemusic = 0\nmaxvolumesounds = 255'
e2e_start_game
await_capture "$E2E_WORK/effect.wav" 176400 || e2e_fail "the sound driver wrote nothing"
# Everything captured on the title is silence.
before="$(bytes_of "$E2E_WORK/effect.wav")"
quiet="$("$bench" stats "$E2E_WORK/effect.wav" 0 "$before")"
[ "$(echo "$quiet" | field sounding)" -eq 0 ] || e2e_fail "sound on the title with the music silenced: $quiet"
e2e_key space
# The title's anvil sounds as the selection opens; it rings out before the button is tried, so
# that the button is not credited with it.
anvil=""
for i in $(seq 1 100); do
    anvil="$("$bench" stats "$E2E_WORK/effect.wav" "$before")"
    [ "$(echo "$anvil" | field sounding)" -gt 0 ] && break
    sleep 0.1
done
[ "$(echo "$anvil" | field sounding)" -gt 0 ] || e2e_fail "no anvil as the selection opened: $anvil"
heard_at="$(bytes_of "$E2E_WORK/effect.wav")"
# The anvil lasts under 1.6 s even at the lowest pitch; two seconds of capture later it is over.
await_capture "$E2E_WORK/effect.wav" $((heard_at + 2 * 176400)) || e2e_fail "the capture stopped after the anvil"
mark="$(bytes_of "$E2E_WORK/effect.wav")"
quiet="$("$bench" stats "$E2E_WORK/effect.wav" $((heard_at + 176400 * 18 / 10)) "$mark")"
[ "$(echo "$quiet" | field sounding)" -eq 0 ] || e2e_fail "sound goes on after the anvil with nothing clicked: $quiet"
# The Practice button, clicked until heard: the selection may still be coming up.
heard=""
for i in $(seq 1 20); do
    e2e_mouse_move 100 120
    e2e_click 1
    sleep 0.3
    after="$("$bench" stats "$E2E_WORK/effect.wav" "$mark")"
    if [ "$(echo "$after" | field sounding)" -gt 0 ]; then heard="$after"; break; fi
done
[ -n "$heard" ] || e2e_fail "no effect heard after clicking the Practice button: $after"
e2e_log "effect capture: $heard"
[ "$(echo "$heard" | field peak)" -gt 1000 ] || e2e_fail "the effect is barely audible: $heard"
# The selection screen's quit button ends the game.
e2e_mouse_move 900 45
e2e_click 1
e2e_wait_exit 10 || e2e_fail "the quit button did not end the game"
e2e_expect_eq "$E2E_STATUS" 0 "exit status"
e2e_pass
