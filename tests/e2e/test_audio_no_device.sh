#!/usr/bin/env bash
# A run without any sound device must not cost the player the volumes: the game says once that it
# runs silent and keeps the volumes in settings.ini; the next run with a device (ALSA writing into
# a file) records that driver and is heard at those volumes.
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
e2e_pass
