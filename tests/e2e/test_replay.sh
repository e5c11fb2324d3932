#!/usr/bin/env bash
# Replays end to end: a course ridden to completion in "DoziVar mode" (with steering and a jump
# on the way) writes replays/last.gdr and replays/best-1.gdr; --verify proves both, with the time
# that score.brd holds as the best time, and refuses copies whose result or steering was changed
# (status 1, "differs"); the file holds the steering and the jump; --replay shows the run and
# exits 0 at its end. The ride
# is paused twice with P and photographed while paused: the showing pauses at the same ticks, so
# each of those pictures is found again, pixel for pixel, among the showing's (outside the shaking
# "Paused" text and the records block, which shows the records as they stand when watched).
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_x
e2e_prepare_workdir
fixtures="$(dirname "$0")/fixtures"
python3 "$fixtures/quick_course.py" "$E2E_WORK/data" --course none --tuning 1 ||
    e2e_fail "could not write the tuning of course 1"
# A gentle descent with two bushes on the way and the finishing checkpoint further down than the
# quick course's, so the ride lasts a few seconds.
python3 - "$E2E_WORK/data/states/bin-1.hmb" <<'PY' || e2e_fail "could not write course 1"
import os, struct, sys
objects = {30: 2, 45: 2, 160: 4}
course = b"".join(struct.pack("<ii", 1000 + i * 6, objects.get(i, 0)) for i in range(2048))
if os.path.lexists(sys.argv[1]):
    os.unlink(sys.argv[1])
open(sys.argv[1], "wb").write(course)
PY

click_at() {
    e2e_mouse_move "$1" "$2"
    e2e_settle 100
    e2e_click 1 120
    e2e_settle 200
}

e2e_start_game
e2e_key space
e2e_settle 800
click_at 100 45          # "DoziVar mode"
e2e_mouse_move 200 470
e2e_settle 100
e2e_click 1 120          # course 1
# The course build loads its pictures first: wait for the ride's snow in the bottom corner.
for i in $(seq 1 60); do
    [ "$(e2e_pixel "$(e2e_shot wait-ride)" 5 760)" = "255 255 255" ] && break
    sleep 0.2
done
e2e_settle 300
pause_and_shoot() {
    e2e_key p
    e2e_settle 1200
    e2e_shot "$1"
    e2e_key p
}
ride1="$(pause_and_shoot ride-1)"
e2e_settle 400
xdotool mousemove_relative -- 60 0
e2e_settle 300
xdotool mousedown 1; e2e_settle 200; xdotool mouseup 1
e2e_settle 300
ride2="$(pause_and_shoot ride-2)"
for i in $(seq 1 200); do
    [ -f "$E2E_WORK/replays/best-1.gdr" ] && break
    e2e_game_running || e2e_fail "the game ended during the ride"
    sleep 0.1
done
[ -f "$E2E_WORK/replays/best-1.gdr" ] || e2e_fail "no replays/best-1.gdr 20 s after the start"
[ -f "$E2E_WORK/replays/last.gdr" ] || e2e_fail "no replays/last.gdr"
e2e_settle 500
click_at 918 45          # quit
e2e_wait_exit 10 || e2e_fail "the quit button did not end the game"
e2e_expect_eq "$E2E_STATUS" 0 "exit status of the ride"

bt="$(awk '/^\[p\]/ {p = 1; next} /^\[/ {p = 0} p && /^bt *=/ {gsub(/ /, ""); split($0, kv, "="); print kv[2]}' "$E2E_WORK/score.brd")"
[ -n "$bt" ] && [ "$bt" -gt 0 ] || e2e_fail "no best time in score.brd ($bt)"
want_time="$(awk -v bt="$bt" 'BEGIN {printf "%.2f", bt / 100}')"
for name in last best-1; do
    out="$(cd "$E2E_WORK" && env -u DISPLAY "$E2E_BIN" --verify "replays/$name.gdr" 2>&1)"
    status=$?
    e2e_log "--verify $name.gdr: $(echo "$out" | tr '\n' ' ')"
    e2e_expect_eq "$status" 0 "exit status of --verify $name.gdr"
    e2e_expect_eq "$(echo "$out" | tail -n 1)" verified "last line of --verify $name.gdr"
    echo "$out" | head -n 1 | grep -q "^course=1 completed=yes time=$want_time " ||
        e2e_fail "--verify $name.gdr: expected course 1 completed in $want_time s (bt $bt)"
done

# A damaged replay: exit 2 and a message naming the file.
head -c 100 "$E2E_WORK/replays/best-1.gdr" >"$E2E_WORK/cut.gdr"
out="$(cd "$E2E_WORK" && env -u DISPLAY "$E2E_BIN" --verify cut.gdr 2>&1)"
status=$?
e2e_expect_eq "$status" 2 "exit status of --verify on a cut file"
echo "$out" | grep -q "cut.gdr is a damaged replay" || e2e_fail "message for a cut file: $out"

# The ride's input is in the file: ticks with steering and with the left button held (the jump),
# and taking the steering away changes the ride, so a recorder that lost its input would show.
python3 - "$E2E_WORK/replays/last.gdr" <<'PY' || e2e_fail "the recorded ride does not hold its input"
import struct, sys
data = open(sys.argv[1], "rb").read()
count = struct.unpack_from("<I", data, 16664)[0]
ticks = [struct.unpack_from("<Biii", data, 16668 + 13 * i) for i in range(count)]
steered = sum(1 for t in ticks if t[1] != 0)
jumped = sum(1 for t in ticks if t[0] & 4)
print(f"{count} ticks, {steered} with mouse movement, {jumped} with the left button held", file=sys.stderr)
sys.exit(0 if steered > 0 and jumped > 0 else 1)
PY

# Tampered replays, through the program itself: every one is refused with status 1 and a line
# naming what differs, after the summary that the ride really reaches.
summary="$(cd "$E2E_WORK" && env -u DISPLAY "$E2E_BIN" --verify replays/last.gdr 2>&1 | head -n 1)"
tamper() {   # NAME: writes $E2E_WORK/NAME.gdr, a changed copy of last.gdr
    python3 - "$E2E_WORK/replays/last.gdr" "$E2E_WORK/$1.gdr" "$1" <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
how = sys.argv[3]
summary = len(data) - 21   # completed u8, time, lives, caught, collisions, crashes (i32)
def add(offset, delta):
    struct.pack_into("<i", data, offset, struct.unpack_from("<i", data, offset)[0] + delta)
if how == "time-cut":
    add(summary + 1, -500)            # five seconds off the time
elif how == "lives-added":
    add(summary + 5, 1)
elif how == "not-completed":
    data[summary] = 0
elif how == "unsteered":
    # The steering taken out of every tick: the ride itself must go elsewhere.
    count = struct.unpack_from("<I", data, 16664)[0]
    for i in range(count):
        struct.pack_into("<i", data, 16668 + 13 * i + 1, 0)
open(sys.argv[2], "wb").write(data)
PY
}
for how in time-cut lives-added not-completed unsteered; do
    tamper "$how" || e2e_fail "could not write the $how replay"
    out="$(cd "$E2E_WORK" && env -u DISPLAY "$E2E_BIN" --verify "$how.gdr" 2>&1)"
    status=$?
    e2e_log "--verify $how.gdr: $(echo "$out" | tr '\n' ' ')"
    e2e_expect_eq "$status" 1 "exit status of --verify on the $how replay"
    echo "$out" | tail -n 1 | grep -q "^differs: ." || e2e_fail "--verify $how.gdr printed no 'differs' line: $out"
    echo "$out" | grep -qx verified && e2e_fail "--verify $how.gdr says verified: $out"
    if [ "$how" != unsteered ]; then
        e2e_expect_eq "$(echo "$out" | head -n 1)" "$summary" "summary line of the $how replay (the ride's own)"
    fi
done

# The showing: screenshots as fast as they come until the game ends by itself.
(cd "$E2E_WORK" && exec "$E2E_BIN" --replay replays/best-1.gdr) >"$E2E_WORK/game.log" 2>&1 &
E2E_GAME_PID=$!
e2e_wait_window 15 || e2e_fail "the replay window did not appear"
xdotool mousemove 512 384
shots=()
for i in $(seq 1 200); do
    e2e_game_running || break
    shots+=("$(e2e_shot "replay-$i")")
done
e2e_wait_exit 20 || e2e_fail "the replay did not end by itself"
e2e_expect_eq "$E2E_STATUS" 0 "exit status of --replay"
[ "${#shots[@]}" -ge 4 ] || e2e_fail "only ${#shots[@]} screenshots of the showing"

# Each paused ride picture has an exact twin among the showing's, the twins come in the ride's
# order, and the two ride pictures themselves differ.
python3 - "$ride1" "$ride2" "${shots[@]}" <<'PY' || e2e_fail "the showing does not match the ride"
import subprocess, sys

MASK = "rectangle 150,300 874,610"   # the "Paused" text and the records block

def masked(path):
    out = path + ".masked.png"
    subprocess.run(["convert", path, "-fill", "black", "-draw", MASK, out], check=True)
    return out

def differing(a, b):
    done = subprocess.run(["compare", "-metric", "AE", "-fuzz", "3%", a, b, "null:"], capture_output=True, text=True)
    return int(float(done.stderr.split()[0]))

ride = [masked(p) for p in sys.argv[1:3]]
shown = [masked(p) for p in sys.argv[3:]]
between = differing(ride[0], ride[1])
best = []
for r in ride:
    counts = [differing(r, s) for s in shown]
    k = min(range(len(counts)), key=lambda i: counts[i])
    best.append((counts[k], k))
print(f"pixels differing: ride pictures {between}; twins {best[0][0]} (shot {best[0][1]}), "
      f"{best[1][0]} (shot {best[1][1]}) of {len(shown)}", file=sys.stderr)
ok = all(count <= 20 for count, _ in best) and best[0][1] < best[1][1] and between > 1000
sys.exit(0 if ok else 1)
PY
e2e_pass
