#!/usr/bin/env bash
# Writes the world trace of many headless rides, so that a change meant to move code and not to
# change the game can be checked byte for byte: run it on the build before and after, then
# `diff -r BEFORE AFTER`. Also keeps a replay of each course, for `--verify` by the later build.
#   bash scripts/ride-traces.sh BUILD_DIR OUT_DIR [--ghosts]
# Rides: courses 1-4 x seeds 1-3 x both modes x every rider (the bot's exact policy and each
# skill), and recorded input (made here from a fixed seed) on every course.
# With --ghosts every ride has the ghost of its course's kept replay along (rider_bot --ghost):
# a ghost never changes the ride, so `diff -r PLAIN/traces GHOSTS/traces` must find nothing.
set -euo pipefail
build="$(cd "${1:?usage: ride-traces.sh BUILD_DIR OUT_DIR}" && pwd)"
out="${2:?usage: ride-traces.sh BUILD_DIR OUT_DIR}"
ghosts=()
case "${3:-}" in
"") ;;
--ghosts) ghosts=(yes) ;;
*) echo "usage: ride-traces.sh BUILD_DIR OUT_DIR [--ghosts]" >&2; exit 2 ;;
esac
bot="$build/tools/rider_bot"
data="$build/data"
mkdir -p "$out/traces" "$out/replays" "$out/input"

# Recorded hands: a steady lean that swings, with jumps and tucks, from Python's seeded random.
for n in 1 2 3; do
    python3 - "$n" > "$out/input/hand-$n.txt" <<'PY'
import random, sys
r = random.Random(int(sys.argv[1]))
lean = 0
for tick in range(4000):
    if tick % 40 == 0:
        lean = r.randint(-12, 12)
    print(lean + r.randint(-3, 3), int(r.random() < 0.04), int(r.random() < 0.2))
PY
done

for course in 1 2 3 4; do
    # The course's replay first: with --ghosts it is the ghost of every ride below.
    "$bot" --data "$data" --course "$course" --seed 7 --skill practised --replay-out "$out/replays/c$course.gdr" \
        > "$out/replays/c$course.summary"
    along=()
    [ ${#ghosts[@]} -eq 0 ] || along=(--ghost "$out/replays/c$course.gdr")
    for seed in 1 2 3; do
        for mode in lives practice; do
            for skill in expert newcomer casual practised; do
                "$bot" --data "$data" --course "$course" --seed "$seed" --mode "$mode" --skill "$skill" --trace \
                    "${along[@]}" > "$out/traces/c$course-s$seed-$mode-$skill.txt"
            done
        done
    done
    for n in 1 2 3; do
        "$bot" --data "$data" --course "$course" --seed "$n" --input "$out/input/hand-$n.txt" --trace "${along[@]}" \
            > "$out/traces/c$course-hand-$n.txt"
    done
done
echo "ride-traces: $(ls "$out/traces" | wc -l) traces, $(ls "$out/replays"/*.gdr | wc -l) replays in $out${ghosts:+ (with ghosts)}"
