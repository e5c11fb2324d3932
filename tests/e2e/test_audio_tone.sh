#!/usr/bin/env bash
# A known tone, encoded to OGG, streamed through the game's music layer and the real sound driver
# into ALSA's file plugin, twice over (the loop restart): the capture holds the tone at its pitch,
# sample for sample as the reference decoder has it, for as long as two plays last. Content only,
# never timing: the capture runs faster than real time.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
bench="$(dirname "$E2E_BIN")/bench/ogg_decode"
[ -x "$bench" ] || e2e_fail "no ogg_decode at $bench"
for tool in sox oggenc oggdec; do command -v "$tool" >/dev/null || e2e_fail "missing tool: $tool"; done
e2e_start_x  # the game library starts its system driver on X

cd "$E2E_WORK" || e2e_fail "no working folder"
sox -n -r 44100 -c 2 -b 16 tone.wav synth 2 sine 440 gain -6 || e2e_fail "sox could not make the tone"
oggenc -Q -o tone.ogg tone.wav || e2e_fail "oggenc could not encode the tone"
oggdec -Q -R -o tone.raw tone.ogg || e2e_fail "oggdec could not decode the tone"
printf 'pcm.!default { type file; slave.pcm { type null }; file "%s"; format "wav" }\n' \
    "$E2E_WORK/capture.wav" >asound.conf

ALSA_CONFIG_PATH="$E2E_WORK/asound.conf" timeout 120 "$bench" play "$E2E_WORK/tone.ogg" 2 >play.log 2>&1 ||
    e2e_fail "playing failed: $(cat play.log)"
grep -q '^driver: ALSA' play.log || e2e_fail "not played through ALSA: $(cat play.log)"
grep -Eq '^lastUsed *= *DIGI_ALSA$' settings.ini || e2e_fail "lastUsed is not DIGI_ALSA: $(cat settings.ini)"

field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }
stats="$("$bench" stats capture.wav)"
e2e_log "capture: $stats"
e2e_expect_eq "$(echo "$stats" | field rate)" 44100 "capture rate"
# Two plays of 2 s: 176400 frames, less the few samples of each cycle that sit near zero.
sounding="$(echo "$stats" | field sounding)"
[ "$sounding" -ge 170000 ] && [ "$sounding" -le 177000 ] || e2e_fail "two plays of the tone not heard whole: $stats"
awk -v p="$(echo "$stats" | field pitch)" 'BEGIN { exit !(p > 435 && p < 445) }' || e2e_fail "tone off pitch: $stats"
[ "$(echo "$stats" | field peak)" -gt 4000 ] || e2e_fail "tone too quiet: $stats"
match="$("$bench" match capture.wav tone.raw)"
e2e_log "against the reference decode: $match"
awk -v c="$(echo "$match" | field correlation)" 'BEGIN { exit !(c > 0.99) }' || e2e_fail "not the tone as encoded: $match"
e2e_pass
