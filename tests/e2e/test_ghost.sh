#!/usr/bin/env bash
# The ghost of the best run, end to end, on a short course 1 with two checkpoints: a first run in
# "DoziVar mode" (tucked all the way) keeps replays/best-1.gdr and shows no ghost; a second run
# (not tucked, so slower) has that run's rider beside it, translucent and pale blue, and at the
# first checkpoint the split box at the top shows how far behind it is, in red; with ghosts
# turned off by G on the selection a third run has neither, and settings.ini says "ghosts = off";
# the best run raced from the records page (Shift and 1) is a fourth run with the split again.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_x
e2e_prepare_workdir
fixtures="$(dirname "$0")/fixtures"
python3 "$fixtures/quick_course.py" "$E2E_WORK/data" --course none --tuning 2 ||
    e2e_fail "could not write the tuning of course 1"
# A gentle descent, the first checkpoint a couple of seconds down and the finishing one further.
python3 - "$E2E_WORK/data/states/bin-1.hmb" <<'PY' || e2e_fail "could not write course 1"
import os, struct, sys
objects = {60: 4, 150: 4}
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

# Starts course 1 in "DoziVar mode" from the selection and waits for the ride's snow.
start_course_1() {
    click_at 100 45
    e2e_mouse_move 200 470
    e2e_settle 100
    e2e_click 1 120
    local i
    for i in $(seq 1 60); do
        [ "$(e2e_pixel "$(e2e_shot wait-ride)" 5 760)" = "255 255 255" ] && break
        sleep 0.2
    done
}

# Screenshots as fast as they come until the run is over (the selection is back: its picture
# has no snow in the bottom corner), each kept as NAME-N.ppm; prints their paths.
shoot_run() {
    local i shot
    for i in $(seq 1 300); do
        shot="$(e2e_shot "$1-$i" ppm)"
        echo "$shot"
        [ "$(e2e_pixel "$shot" 5 760)" = "255 255 255" ] || break
    done
}

pause_and_shoot() {
    e2e_key p
    e2e_settle 1200
    e2e_shot "$1"
    e2e_key p
}

# The showing of a replay (--replay), screenshots as fast as they come until it ends; prints
# their paths.
show_replay() {
    (cd "$E2E_WORK" && exec "$E2E_BIN" --replay "$1") >"$E2E_WORK/game.log" 2>&1 &
    E2E_GAME_PID=$!
    e2e_wait_window 15 || e2e_fail "the window of the showing of $1 did not appear"
    xdotool mousemove 512 384
    local i
    for i in $(seq 1 300); do
        e2e_game_running || break
        e2e_shot "$2-$i"
    done
    e2e_wait_exit 20 || e2e_fail "the showing of $1 did not end by itself"
}

e2e_start_game
e2e_key space
e2e_settle 800

# Run 1, tucked: the best run. Paused once a second in.
start_course_1
e2e_mouse_down 3
e2e_settle 1000
ride1="$(pause_and_shoot ride-1)"
mapfile -t run1 < <(shoot_run run1)
e2e_mouse_up 3
for i in $(seq 1 50); do [ -f "$E2E_WORK/replays/best-1.gdr" ] && break; sleep 0.1; done
[ -f "$E2E_WORK/replays/best-1.gdr" ] || e2e_fail "the first run kept no replays/best-1.gdr"
e2e_settle 500
cp "$E2E_WORK/replays/best-1.gdr" "$E2E_WORK/run1.gdr"

# Run 2, not tucked: slower, so the ghost rides ahead and the split is red.
start_course_1
e2e_settle 1000
ride2="$(pause_and_shoot ride-2)"
mapfile -t run2 < <(shoot_run run2)
e2e_settle 500
cp "$E2E_WORK/replays/last.gdr" "$E2E_WORK/run2.gdr"
cmp -s "$E2E_WORK/run1.gdr" "$E2E_WORK/replays/best-1.gdr" || e2e_fail "the slower second run replaced the best run"

# Run 3, ghosts off.
e2e_key g
e2e_settle 300
grep -q "^ghosts *= *off" "$E2E_WORK/settings.ini" || e2e_fail "G did not store ghosts = off: $(cat "$E2E_WORK/settings.ini")"
start_course_1
e2e_settle 1000
ride3="$(pause_and_shoot ride-3)"
mapfile -t run3 < <(shoot_run run3)
e2e_settle 500
cp "$E2E_WORK/replays/last.gdr" "$E2E_WORK/run3.gdr"

# Run 4: the best run raced from the records page (Shift and 1), ghosts still off.
e2e_key F2
e2e_settle 1500
e2e_key_down shift
e2e_key 1
e2e_key_up shift
for i in $(seq 1 60); do
    [ "$(e2e_pixel "$(e2e_shot wait-race)" 5 760)" = "255 255 255" ] && break
    sleep 0.2
done
mapfile -t run4 < <(shoot_run run4)
e2e_settle 500
grep -q "^ghosts *= *off" "$E2E_WORK/settings.ini" || e2e_fail "racing from the records page changed the ghost setting"
click_at 918 45
e2e_wait_exit 10 || e2e_fail "the quit button did not end the game"
e2e_expect_eq "$E2E_STATUS" 0 "exit status"
e2e_log "shots: run 1 ${#run1[@]}, run 2 ${#run2[@]}, run 3 ${#run3[@]}, run 4 ${#run4[@]}"

# The split: red in its box at the top on the second run and the raced fourth, never on the
# others.
# The paused pictures count with their runs: a slow start may pass the checkpoint before the pause.
run1=("$ride1" "${run1[@]}")
run2=("$ride2" "${run2[@]}")
run3=("$ride3" "${run3[@]}")
python3 - "${#run1[@]}" "${#run2[@]}" "${#run3[@]}" "${run1[@]}" "${run2[@]}" "${run3[@]}" "${run4[@]}" <<'PY' ||
import subprocess, sys
n1, n2, n3 = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
shots = sys.argv[4:]
# The last shot of each run is the selection, come back.
runs = {"run 1": shots[:n1 - 1], "run 2": shots[n1:n1 + n2 - 1], "run 3": shots[n1 + n2:n1 + n2 + n3 - 1],
        "run 4": shots[n1 + n2 + n3:-1]}
X, Y, W, H = 422, 14, 181, 61   # the split's box

def counts(path):
    raw = subprocess.run(["convert", path, "-crop", f"{W}x{H}+{X}+{Y}", "+repage", "-depth", "8", "rgb:-"],
                         check=True, capture_output=True).stdout
    red = green = white = 0
    for i in range(0, len(raw), 3):
        r, g, b = raw[i], raw[i + 1], raw[i + 2]
        red += r >= 150 and g <= 80 and b <= 80
        green += g >= 120 and r <= 80 and b <= 80
        white += r >= 245 and g >= 245 and b >= 245
    return red, green, white

ok = True
for name, paths in runs.items():
    shown = [(p, counts(p)) for p in paths]
    with_split = [(p, c) for p, c in shown if c[0] >= 40 or c[1] >= 40]
    print(f"{name}: {len(with_split)} of {len(paths)} shots show a split"
          + (f", the first (red, green, white) {with_split[0][1]}" if with_split else ""), file=sys.stderr)
    if name in ("run 2", "run 4"):
        ok &= bool(with_split) and all(c[0] >= 40 and c[1] < 10 and c[2] > W * H // 2 for _, c in with_split)
    else:
        ok &= not with_split
sys.exit(0 if ok else 1)
PY
    e2e_fail "the split is not shown as it should be"

# The ghost: each paused picture has a twin among the showing of its own run's replay (the
# ride without any ghost, tick for tick). Runs 1 and 3 match their twins; run 2 differs from its
# twin by the ghost alone: one rider's worth of pixels, through which the picture behind shows.
for run in 1 2 3; do
    mapfile -t shown < <(show_replay "run$run.gdr" "show$run")
    ride="ride$run"
    python3 - "$run" "${!ride}" "${shown[@]}" <<'PY' || e2e_fail "run $run: the ghost is not shown as it should be"
import subprocess, sys

MASKS = ["rectangle 150,300 874,610",   # the shaking "Paused" text and the records block
         "rectangle 412,4 612,84"]      # the split's box

def masked(path):
    out = path + ".masked.png"
    cmd = ["convert", path, "-fill", "black"]
    for m in MASKS:
        cmd += ["-draw", m]
    subprocess.run(cmd + [out], check=True)
    return out

def differing(a, b):
    done = subprocess.run(["compare", "-metric", "AE", "-fuzz", "3%", a, b, "null:"], capture_output=True, text=True)
    return int(float(done.stderr.split()[0]))

def pixels(path):
    return subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout

run = sys.argv[1]
paused = masked(sys.argv[2])
shown = [masked(p) for p in sys.argv[3:]]
counts = [differing(paused, s) for s in shown]
k = min(range(len(counts)), key=lambda i: counts[i])
print(f"run {run}: nearest of {len(shown)} shots of the showing is {k}, {counts[k]} pixels differ", file=sys.stderr)
if run != "2":
    sys.exit(0 if counts[k] <= 20 else 1)

a, b = pixels(paused), pixels(shown[k])
ghost = []
for i in range(0, len(a), 3):
    if max(abs(a[i + c] - b[i + c]) for c in range(3)) > 12:
        ghost.append((i // 3 % 1024, i // 3 // 1024, a[i:i + 3], b[i:i + 3]))
xs = [g[0] for g in ghost]
ys = [g[1] for g in ghost]
# Drawn at 140 of 255 over the picture behind, a ghost pixel keeps at least 115/255 of it,
# whatever the rider's colour there (less the 5-6-5 grid's rounding). Opaque, the outline and the
# dark clothes would come out darker than that.
see_through = sum(1 for _, _, on, behind in ghost if all(on[c] >= 0.45 * behind[c] - 6 for c in range(3)))
print(f"run 2: {len(ghost)} pixels of ghost in x {min(xs, default=0)}-{max(xs, default=0)}, "
      f"y {min(ys, default=0)}-{max(ys, default=0)}; {see_through} let the picture behind show", file=sys.stderr)
ok = (len(ghost) >= 300 and max(xs) - min(xs) < 300 and max(ys) - min(ys) < 300 and
      see_through >= 0.99 * len(ghost))
sys.exit(0 if ok else 1)
PY
done
e2e_pass
