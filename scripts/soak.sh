#!/usr/bin/env bash
# Soak: runs the sanitized game under its own Xvfb for a while with random but valid input on
# every screen (title, selection, help page, riding, pause, Esc back), restarts it whenever it
# ends normally (quit button, Esc on the title), and reports crashes, sanitizer reports, hangs (a
# screen that stops changing under input) and exit statuses. The records page gets a best run of
# every course, ridden by the rider bot, to show. Self-stopping: it ends after the given time whatever happens.
# At the deadline Esc and the quit button must end the game: every run has to end the normal way.
# The game runs under gdb (the sanitized game, whose leak check cannot run under a debugger, with
# core files on, read by gdb when it dies): a crash or a hang keeps the backtrace of every thread
# in the kept log and in the soak's output. Core files need a plain kernel.core_pattern ("core").
#
#   bash scripts/soak.sh [--minutes N | --seconds N] [--seed S] [--bin GAME] [--data DIR]
#                        [--spoil-every K]
#
# Every K-th run (default 3; 0 never) starts on data with one file replaced by random bytes (any
# data file but the control file, which would take the controls away): the deeper random sweep
# of tests/e2e/test_bad_data.sh. A spoiled font may end a run early with status 0 and log.dat.
#
# Defaults: 10 minutes, a time-based seed, the sanitized build (build-asan/, built through
# scripts/test-sanitized.sh when missing) and the normal build's data. Exit status 0 only when
# every run ended the normal way (status 0) and none printed a sanitizer report. Logs of bad runs are kept in
# $GD_SOAK_LOGS (default build-asan/soak-logs).
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds=600
seed="$(date +%s)"
bin=""
data=""
spoil_every=3
while [ $# -gt 0 ]; do
    case "$1" in
        --minutes) seconds=$(($2 * 60)); shift 2 ;;
        --seconds) seconds="$2"; shift 2 ;;
        --seed) seed="$2"; shift 2 ;;
        --bin) bin="$2"; shift 2 ;;
        --data) data="$2"; shift 2 ;;
        --spoil-every) spoil_every="$2"; shift 2 ;;
        *) echo "soak: unknown argument $1" >&2; exit 2 ;;
    esac
done
asan="${GD_ASAN_BUILD_DIR:-$root/build-asan}"
if [ -z "$bin" ]; then
    bin="$asan/grand-descent"
    [ -x "$bin" ] || GD_ASAN_ONLY_BUILD=1 bash "$root/scripts/test-sanitized.sh" || exit 1
fi
[ -n "$data" ] || data="${GD_DATA_SOURCE:-${GD_BUILD_DIR:-$root/build}/data}"
logs="${GD_SOAK_LOGS:-$asan/soak-logs}"
mkdir -p "$logs"

source "$root/tests/sanitizer/options.sh"
source "$root/tests/e2e/lib.sh"
E2E_NAME=soak
e2e_init "$bin" "$data"
e2e_start_x
# Sound goes through ALSA into nothing, so the mixer thread runs under the sanitizers too.
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$E2E_WORK/asound.conf"
export ALSA_CONFIG_PATH="$E2E_WORK/asound.conf"

# Best runs of every course for the records page to show (kept across runs; the rider bot rides
# a minute of each).
bot="${GD_BUILD_DIR:-$root/build}/tools/rider_bot"
if [ -x "$bot" ]; then
    mkdir -p "$E2E_WORK/replays"
    for course in 1 2 3 4; do
        "$bot" --course "$course" --seed "$course" --ticks 2400 --data "$data" \
            --replay-out "$E2E_WORK/replays/best-$course.gdr" >/dev/null 2>&1 ||
            e2e_log "the rider bot could not ride course $course: the records page has no run to show"
    done
fi

RANDOM=$seed
e2e_log "seed $seed, $seconds s, game $bin"
deadline=$(($(date +%s) + seconds))
runs=0 normal=0 crashes=0 reports=0 hangs=0 unended=0
declare -A statuses=()

# A hang is a game that stops answering: every screen it shows while input arrives changes within
# moments (the pointer turns on the selection, the ride moves, the paused word shakes, and the title
# and help page give way to the next screen on a key or click), so a screen that stays the same for
# HANG_SECONDS of random input belongs to a game that no longer draws. Processor use cannot tell: a
# game spinning in an endless loop uses as much as one that plays.
HANG_SECONDS=20
PROBE_SECONDS=3
# Looks at the screen every PROBE_SECONDS; sets last_change to when it last changed.
probe_progress() {
    local now hash
    now=$(date +%s)
    [ $((now - last_probe)) -ge "$PROBE_SECONDS" ] || [ "${1:-}" = now ] || return 0
    hash="$(e2e_screen_hash)"
    if [ "$hash" != "$last_hash" ]; then
        last_hash="$hash"
        last_change=$now
    fi
    last_probe=$now
}
answering() { [ $(($(date +%s) - last_change)) -lt "$HANG_SECONDS" ]; }
# A still picture that is not a hang: a replay shown from the records page and paused with P (its
# pause draws no shaking text). Before a still game counts as hung it gets P, then Esc; a game
# that answers either (the picture changes within three seconds) is still playing.
wakes_with() {
    local before i
    before="$(e2e_screen_hash)"
    e2e_key "$1" 150
    for i in $(seq 1 6); do
        [ "$(e2e_screen_hash)" != "$before" ] && return 0
        sleep 0.5
    done
    return 1
}
still_but_answering() {
    if wakes_with p || wakes_with Escape; then
        e2e_log "run $runs: a still picture for $HANG_SECONDS s came back to life with P or Esc"
        last_change=$(date +%s)
        return 0
    fi
    return 1
}
rand_between() { echo $(($1 + RANDOM % ($2 - $1 + 1))); }

# One random input, weighted so that runs reach the selection, the help and records pages (F2,
# and a number key there shows a course's best run), and a ride.
random_input() {
    local r=$((RANDOM % 100))
    if [ $r -lt 12 ]; then e2e_key space "$(rand_between 100 200)"
    elif [ $r -lt 16 ]; then e2e_key Escape "$(rand_between 100 200)"
    elif [ $r -lt 22 ]; then e2e_key p "$(rand_between 100 200)"
    elif [ $r -lt 26 ]; then e2e_key F1 "$(rand_between 100 200)"
    elif [ $r -lt 29 ]; then e2e_key Return "$(rand_between 100 200)"
    elif [ $r -lt 32 ]; then e2e_key F2 "$(rand_between 100 200)"
    elif [ $r -lt 35 ]; then e2e_key "$(rand_between 1 4)" "$(rand_between 100 200)"
    elif [ $r -lt 51 ]; then
        # A button of the selection screen or a course column (never the quit button here).
        case $((RANDOM % 6)) in
            0) e2e_mouse_move "$(rand_between 20 190)" "$(rand_between 17 74)" ;;
            1) e2e_mouse_move "$(rand_between 20 190)" "$(rand_between 95 153)" ;;
            2) e2e_mouse_move "$(rand_between 322 494)" "$(rand_between 16 191)" ;;
            3) e2e_mouse_move "$(rand_between 527 698)" "$(rand_between 16 191)" ;;
            *) e2e_mouse_move "$(rand_between 105 917)" "$(rand_between 238 712)" ;;
        esac
        e2e_settle 40
        e2e_click 1 "$(rand_between 100 200)"
    elif [ $r -lt 53 ]; then
        # The quit button ends the game with status 0; the soak starts it again.
        e2e_mouse_move "$(rand_between 833 1004)" "$(rand_between 16 74)"
        e2e_settle 40
        e2e_click 1 120
    elif [ $r -lt 64 ]; then e2e_click 1 "$(rand_between 100 700)"
    elif [ $r -lt 72 ]; then e2e_click 3 "$(rand_between 100 900)"
    elif [ $r -lt 94 ]; then
        local i dx
        dx=$(rand_between -40 40)
        for i in $(seq 1 "$(rand_between 3 15)"); do e2e_mouse_move_rel "$dx" "$(rand_between -5 5)"; done
    else
        e2e_settle "$(rand_between 200 1500)"
    fi
}

# Looks at a run that has ended (or was stopped) and counts what it did. Every run must end the
# normal way (status 0): a crash, a hang, or a game that Esc and the quit button could not end at
# the deadline all fail the soak.
finish_run() {
    local status="$1" how="$2" bad=0 found kept
    statuses[$status]=$((${statuses[$status]:-0} + 1))
    found="$(grep -cE "$GD_SANITIZER_REPORT" "$E2E_WORK/game.log")"
    if [ "$found" -gt 0 ]; then reports=$((reports + 1)); bad=1; fi
    case "$how" in
        hang) hangs=$((hangs + 1)); bad=1 ;;
        no-end) unended=$((unended + 1)); bad=1 ;;
        *) if [ "$status" = 0 ]; then normal=$((normal + 1)); else crashes=$((crashes + 1)); bad=1; fi ;;
    esac
    if [ "$bad" = 1 ]; then
        kept="$logs/run-$runs-$how-status-$status.log"
        cp "$E2E_WORK/game.log" "$kept"
        e2e_log "run $runs: $how, status $status, $found sanitizer lines${spoiled:+, $spoiled spoiled} (log kept in $kept)"
        # A run that died of a signal under the debugger: its backtrace goes to the soak's own
        # output too, so that a crash seen once in CI can be read there.
        if e2e_backtrace "$kept" >/dev/null; then
            e2e_log "run $runs: backtrace of every thread:"
            e2e_backtrace "$kept" | sed 's/^/    /' >&2
        elif [ "$status" -gt 128 ]; then
            e2e_log "run $runs: died of signal $((status - 128)) without a backtrace (no gdb?)"
        fi
    fi
}

# Sends SIGNAL to the game itself (not to the debugger around it).
signal_game() {
    local pids
    pids="$(e2e_game_pids)"
    kill -"$1" "$(echo "$pids" | head -n 1)" 2>/dev/null
}

start_run() {
    runs=$((runs + 1))
    rm -rf "$E2E_WORK/data" "$E2E_WORK/settings.ini" "$E2E_WORK/score.brd" "$E2E_WORK/log.dat"
    e2e_prepare_workdir
    e2e_write_settings $'[game]\nfullscreen = 0'
    spoiled=""
    if [ "$spoil_every" -gt 0 ] && [ $((runs % spoil_every)) = 0 ]; then
        local files
        mapfile -t files < <(cd "$E2E_WORK" && find -L data -type f ! -name control-1.hmd | sort)
        files+=(settings.ini score.brd)
        spoiled="${files[$((RANDOM % ${#files[@]}))]}"
        python3 "$root/tests/e2e/fixtures/spoil.py" "$E2E_WORK" random "$RANDOM" "$spoiled"
        e2e_log "run $runs: $spoiled is random bytes"
    fi
    # The sanitized game starts slowly; give its window time.
    # Under gdb, or (the sanitized game) with core files on: a game that dies of a signal (or is
    # stopped with SIGABRT as hung) leaves the backtrace of every thread in its log.
    (e2e_exec_traced "$E2E_BIN") &
    E2E_GAME_PID=$!
    if ! e2e_wait_window 60; then
        e2e_wait_exit 5
        finish_run "$E2E_STATUS" "no-window"
        return 1
    fi
    xdotool mousemove 512 384
    last_hash=""
    last_probe=0
    last_change=$(date +%s)
}

start_run
while [ "$(date +%s)" -lt "$deadline" ]; do
    if ! e2e_game_running; then
        e2e_wait_exit 5
        finish_run "$E2E_STATUS" exit
        start_run || continue
        continue
    fi
    random_input
    probe_progress
    if ! answering && e2e_game_running && ! still_but_answering && e2e_game_running; then
        e2e_log "run $runs: the screen has not changed for $HANG_SECONDS s of input, nor for P and Esc"
        signal_game ABRT
        e2e_wait_exit 30
        finish_run "$E2E_STATUS" hang
        start_run
        continue
    fi
done

# Time is up: end the last run the normal way, since leaks are only checked on a normal end, and
# a game that Esc and the quit button cannot end is a fault too. From any screen, at most three
# rounds of Esc and two clicks on the quit button end the game: Esc leaves a ride (for the title),
# a shown replay (for the records page), the records and help pages and the selection (for the
# title), and ends the title; a click on the title brings up the selection, whose quit button
# ends the game.
if e2e_game_running; then
    for round in 1 2 3; do
        e2e_game_running || break
        e2e_key Escape 150
        e2e_settle 1000
        for click in 1 2; do
            e2e_game_running || break
            e2e_mouse_move 918 45
            e2e_settle 100
            e2e_click 1 150
            e2e_settle 1500
        done
    done
    # The last clicks may still be on their way out: up to HANG_SECONDS for the end.
    for i in $(seq 1 "$HANG_SECONDS"); do
        e2e_game_running || break
        probe_progress now
        sleep 1
    done
    if ! e2e_game_running; then
        e2e_wait_exit 5
        finish_run "$E2E_STATUS" exit
    else
        if answering; then
            e2e_log "run $runs: Esc and the quit button did not end the game (it still draws)"
        else
            e2e_log "run $runs: the screen has not changed for $HANG_SECONDS s"
        fi
        signal_game ABRT
        e2e_wait_exit 30
        finish_run "$E2E_STATUS" no-end
    fi
fi

summary=""
for s in "${!statuses[@]}"; do summary+=" status $s: ${statuses[$s]};"; done
e2e_log "runs $runs, normal ends $normal, crashes $crashes, hangs $hangs, not ended at the deadline $unended, runs with sanitizer reports $reports;$summary seed $seed"
# Every run ends the normal way, or the soak fails.
if [ $((crashes + hangs + unended + reports)) -gt 0 ] || [ "$normal" -lt "$runs" ]; then
    e2e_log "FAIL"
    exit 1
fi
e2e_log "PASS"
exit 0
