#!/usr/bin/env bash
# A run without any sound device must not cost the player the volumes: the game says once that it
# runs silent and keeps the volumes in settings.ini; the next run with a device (ALSA writing into
# a file) records that driver and is heard at those volumes: as loud as they say against a run at
# full volume, which is itself as loud as the song file allows.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
bench="$(dirname "$E2E_BIN")/bench/ogg_decode"
[ -x "$bench" ] || e2e_fail "no capture reader at $bench"
e2e_start_x

field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }
setting() { sed -n "s/^$1 *= *//p" "$E2E_WORK/settings.ini" | head -n 1; }
volumes() { echo "$(setting maxvolumesounds) $(setting maxvolumemusic) $(setting maxvolumemaster)"; }
SILENT="No sound device found: the game runs silent"

e2e_write_settings $'[game]\nfullscreen = 0\n[audio]\nmaxvolumesounds = 0\nmaxvolumemusic = 200\nmaxvolumemaster = 250'

# 1. No device at all.
export ALSA_CONFIG_PATH=/nonexistent
e2e_start_game
e2e_wait_picture 10 || e2e_fail "the title was not drawn"
e2e_key Escape
e2e_wait_exit 10 || e2e_fail "Esc on the title did not end the game"
e2e_expect_eq "$E2E_STATUS" 0 "exit status without a sound device"
e2e_expect_eq "$(grep -c "^$SILENT\$" "$E2E_WORK/game.log")" 1 "lines saying the game runs silent"
e2e_expect_eq "$(volumes)" "0 200 250" "volumes after a run without sound"
without="$(setting lastUsed)"
e2e_log "driver recorded without a device: $without"
case "$without" in DIGI_AUTODETECT | NONE) ;; *) e2e_fail "lastUsed without a device: $without" ;; esac

# 2. A device: the title song is heard, at the volumes the player set.
printf 'pcm.!default { type file; slave.pcm { type null }; file "%s"; format "wav" }\n' \
    "$E2E_WORK/music.wav" >"$E2E_WORK/asound.conf"
export ALSA_CONFIG_PATH="$E2E_WORK/asound.conf"
e2e_start_game
for i in $(seq 1 200); do
    [ "$(stat -c %s "$E2E_WORK/music.wav" 2>/dev/null || echo 0)" -ge 705600 ] && break
    sleep 0.1
done
e2e_key Escape
e2e_wait_exit 10 || e2e_fail "Esc on the title did not end the game"
e2e_expect_eq "$(setting lastUsed)" DIGI_ALSA "the driver installed with a device"
e2e_expect_eq "$(volumes)" "0 200 250" "volumes after the run with sound"
grep -q "$SILENT" "$E2E_WORK/game.log" && e2e_fail "the run with a device said it runs silent"
stats="$("$bench" stats "$E2E_WORK/music.wav")"
e2e_log "music capture: $stats"
[ "$(echo "$stats" | field sounding)" -gt 44100 ] || e2e_fail "under a second of music was heard: $stats"

# 3. How loud: the same four seconds of the title song at full volume. The music plays at
# music x master / 256 of the voice's full volume, so the run above (200 and 250) is heard at
# 195/254 of the full-volume run; and the full-volume run itself at about half the loudness of the
# song file's own samples (the mixer's share for one voice of several), never much less.
audiocheck="$(dirname "$0")/fixtures/audiocheck.py"
rm -f "$E2E_WORK/settings.ini"
e2e_write_settings $'[game]
fullscreen = 0
[audio]
maxvolumesounds = 0
maxvolumemusic = 255
maxvolumemaster = 255'
printf 'pcm.!default { type file; slave.pcm { type null }; file "%s"; format "wav" }
' \
    "$E2E_WORK/full.wav" >"$E2E_WORK/asound.conf"
e2e_start_game
for i in $(seq 1 200); do
    [ "$(stat -c %s "$E2E_WORK/full.wav" 2>/dev/null || echo 0)" -ge 705600 ] && break
    sleep 0.1
done
e2e_key Escape
e2e_wait_exit 10 || e2e_fail "Esc on the title did not end the full-volume run"
set_level="$(python3 "$audiocheck" loudness "$E2E_WORK/music.wav" 44 705600)" || e2e_fail "no loudness of the first capture"
full_level="$(python3 "$audiocheck" loudness "$E2E_WORK/full.wav" 44 705600)" || e2e_fail "no loudness of the full-volume capture"
song_level="$(python3 "$audiocheck" loudness "$E2E_DATA/ogg/s5.ogg" 4)" || e2e_fail "no loudness of the title song"
e2e_log "loudness: at 200/250 $set_level, at full volume $full_level, the title song's own samples $song_level"
awk -v a="$set_level" -v f="$full_level" 'BEGIN {r = a / f; exit !(r > 0.62 && r < 0.92)}' ||
    e2e_fail "the music at 200/250 is $set_level against $full_level at full volume (expected about 195/254 of it)"
awk -v f="$full_level" -v s="$song_level" 'BEGIN {r = f / s; exit !(r > 0.3 && r < 0.8)}' ||
    e2e_fail "the music at full volume is $full_level against the song's own $song_level (expected about half)"
e2e_pass
