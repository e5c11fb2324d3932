#!/usr/bin/env bash
# Kills the real game with SIGKILL at a random moment, again and again, and checks after every
# kill that the player's files are whole: score.brd loads with a valid check and keeps the best
# time once one was stored, settings.ini and the control file hold their keys.
# Each run starts the game in the same folder on a course that completes in seconds, goes from
# the title to the selection and rides course 1 in "DoziVar mode" over and over until the kill.
# Saves are slowed by the write-fault shim (GD_FAULT_SLOW_MS per write, sync and rename) so that
# more kills land inside one; a kill that leaves behind a temporary made in that run landed inside a
# save (between creating the temporary and renaming it). The soak fails unless a best time was
# saved and at least one kill landed inside a save: otherwise it proved nothing.
#
#   scripts/kill-soak.sh [RUNS] [MAX_SECONDS]     (default 200 runs, kills within 10 s)
#   GD_SOAK_SLOW_MS=40 ...
# Needs a build (scripts/build.sh). Not part of CI: 200 runs take a while.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${GD_BUILD_DIR:-$root/build}"
runs="${1:-200}"
max_seconds="${2:-10}"
slow_ms="${GD_SOAK_SLOW_MS:-40}"
shim="$build/tests/libwrite_fault_shim.so"
[ -f "$shim" ] || { echo "kill-soak: no $shim (build first)" >&2; exit 2; }

source "$root/tests/e2e/lib.sh"
e2e_init "$build/grand-descent" "$build/data"
e2e_start_x
e2e_prepare_workdir
python3 "$root/tests/e2e/fixtures/quick_course.py" "$E2E_WORK/data" --course quick --tuning 1 ||
    e2e_fail "could not write the quick course"
e2e_write_settings $'[game]\nfullscreen = 0'
work="$E2E_WORK"
control="$work/data/control-1.hmd"

# The values of score.brd in order and whether its check passes: "OK bt" or "BAD reason".
check_records() {
    python3 - "$work/score.brd" <<'PY'
import re, sys
try:
    text = open(sys.argv[1], "rb").read().decode("ascii")
except FileNotFoundError:
    print("MISSING"); sys.exit()
section, values = None, {}
for line in text.splitlines():
    line = line.strip()
    m = re.match(r"^\[(.*)\]$", line)
    if m:
        section = m.group(1); continue
    if "=" in line:
        k, v = [p.strip() for p in line.split("=", 1)]
        values.setdefault((section, k), v)
def get(s, k, d):
    try: return int(values.get((s, k), d))
    except ValueError: return 0
total = 0
for i, s in enumerate("phme"):
    sq = i * i
    bt, ml, ftc, fb, fc = (get(s, k, -1) for k in ("bt", "mlae", "ftc", "fb", "fc"))
    total += (sq + 3) * bt - (sq + 1) * ml + (sq + 4) * ftc - (sq + 5) * fb + (sq + 2) * fc
total = (total + 2**31) % 2**32 - 2**31
if len(text) == 0: print("BAD empty")
elif total != get("scores", "dontcheat", 0): print("BAD check")
else: print("OK", get("p", "bt", -1))
PY
}

has_keys() {   # FILE SECTION KEY...
    local file="$1" section="$2"; shift 2
    [ -s "$file" ] || return 1
    grep -q "^\[$section\]" "$file" || return 1
    local key
    for key in "$@"; do grep -q "^$key = " "$file" || return 1; done
}

lost=0 inside=0 completed_before=0 best="none"
started=$(date +%s)
for run in $(seq 1 "$runs"); do
    kill_ms=$((RANDOM % (max_seconds * 1000)))
    touch "$work/.run-start"
    (cd "$work" && GD_FAULT_FILE="score.brd:settings.ini:control-1.hmd:log.dat" GD_FAULT_SLOW_MS="$slow_ms" \
        LD_PRELOAD="$shim" exec "$E2E_BIN") >"$work/game.log" 2>&1 &
    pid=$!
    E2E_GAME_PID=$pid
    (sleep "$(printf '%d.%03d' $((kill_ms / 1000)) $((kill_ms % 1000)))"; kill -9 "$pid" 2>/dev/null) &
    killer=$!
    # Drive the game until the kill: title, mode, course 1, and again after every completion.
    if e2e_wait_window 15 2>/dev/null; then
        xdotool mousemove 512 384 2>/dev/null
        sleep 0.7
        e2e_key space 2>/dev/null
        e2e_settle 600
        while kill -0 "$pid" 2>/dev/null; do
            e2e_mouse_move 100 45 2>/dev/null; e2e_settle 100; e2e_click 1 120 2>/dev/null; e2e_settle 200
            e2e_mouse_move 200 470 2>/dev/null; e2e_settle 100; e2e_click 1 120 2>/dev/null
            # A ride of the quick course ends in a few seconds and the selection returns.
            for _ in $(seq 1 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
        done
    fi
    wait "$killer" 2>/dev/null
    wait "$pid" 2>/dev/null
    status=$?

    temps="$(cd "$work" && ls score.brd.tmp settings.ini.tmp log.dat.tmp data/control-1.hmd.tmp 2>/dev/null | tr '\n' ' ')"
    # A temporary made during this run (an older one may still lie there from an earlier kill).
    fresh="$(cd "$work" && find score.brd.tmp settings.ini.tmp log.dat.tmp data/control-1.hmd.tmp \
        -newer .run-start 2>/dev/null | tr '\n' ' ')"
    [ -n "$fresh" ] && inside=$((inside + 1))
    records="$(check_records)"
    problem=""
    case "$records" in
        OK*) now="${records#OK }"
             if [ "$best" != none ] && [ "$best" -gt 0 ] && { [ "$now" -le 0 ] || [ "$now" -gt "$best" ]; }; then
                 problem="best time lost ($best -> $now)"
             fi
             best="$now" ;;
        MISSING) [ "$best" = none ] || problem="score.brd missing" ;;
        *) problem="score.brd: $records" ;;
    esac
    if [ -f "$work/settings.ini" ] && ! has_keys "$work/settings.ini" game fullscreen; then
        problem+=" settings.ini lost its keys"
    fi
    if ! has_keys "$control" controlTypes useKeyboard useMouse useJoysticks; then
        problem+=" control file lost its keys"
    fi
    [ -n "$problem" ] && { lost=$((lost + 1)); echo "run $run (kill at ${kill_ms} ms): $problem" >&2; }
    echo "run $run kill_ms=$kill_ms status=$status records=[$records] temps=[$temps] made=[$fresh]"
done
elapsed=$(($(date +%s) - started))
echo "kill-soak: $runs runs in ${elapsed}s, kills inside a save (temporary left): $inside, runs with a lost or invalid file: $lost, best time at the end: $best"
[ "$lost" -eq 0 ] || e2e_fail "$lost runs lost or spoiled a file"
# A soak whose rides never saved a best time, or whose kills never landed inside a save, has not
# tested what it is for: the records it guards were never there, or never at risk.
[ "$best" != none ] && [ "$best" -gt 0 ] ||
    e2e_fail "no best time was ever saved (best time at the end: $best): the completed rides did not store their records"
[ "$inside" -gt 0 ] || e2e_fail "no kill landed inside a save (no temporary was ever left behind)"
e2e_pass
