#!/usr/bin/env python3
"""A new player's eyes and hand on the running game (X display of $DISPLAY), for
scripts/human-ride.sh.

The eyes look at the screen a few times a second (a screenshot, then the colours of the course's
rock, bush and tree pictures searched ahead of the rider); the hand leans toward the slope with a
wobble, jumps late - only once a rock or bush is close - tucks while a tree is near and now and
then for no reason. It stops after the given time,
when the game ends, or when the records file gets a course-1 time.

  human_hand.py DATA SECONDS SEED RECORDS_FILE GAME_PID
"""
import os
import random
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e", "fixtures"))
from imagecheck import parse_ppm  # noqa: E402  (the screenshot reader the e2e tests use)

LEFT, TOP, WIDTH, HEIGHT = 600, 0, 424, 560   # the screen ahead of the rider, down to the ground
STEP = 4                                      # every fourth pixel each way


def sprite_colours(path):
    """The 5-6-5 colours of a sprite that cover at least 30 of its pixels, without the key."""
    out = subprocess.run(["convert", path, "-depth", "8", "-format", "%c", "histogram:info:-"],
                         check=True, capture_output=True, text=True).stdout
    colours = set()
    for line in out.splitlines():
        count, _, rest = line.strip().partition(":")
        rgb = rest[rest.index("(") + 1:rest.index(")")].split(",")[:3]
        r, g, b = (int(float(v)) for v in rgb)
        # Snow-bright highlights would be found all over the ground.
        if int(count) >= 30 and (r, g, b) != (255, 0, 255) and min(r, g, b) < 190:
            colours.add((r >> 3, g >> 2, b >> 3))
    return colours


def look():
    """Screen x of the nearest rock or bush and of the nearest tree ahead (None when none)."""
    raw = subprocess.run(["import", "-window", "root", "-crop", f"{WIDTH}x{HEIGHT}+{LEFT}+{TOP}", "-depth", "8",
                          "ppm:-"], check=True, capture_output=True).stdout
    w, h, pixels = parse_ppm(raw)
    columns_obstacle, columns_tree = [0] * w, [0] * w
    for y in range(0, h, STEP):
        row = y * w * 3
        for x in range(0, w, STEP):
            i = row + x * 3
            key = (pixels[i] >> 3, pixels[i + 1] >> 2, pixels[i + 2] >> 3)
            if key in OBSTACLE:
                columns_obstacle[x] += 1
            elif key in TREE:
                columns_tree[x] += 1
    def nearest(columns):
        for x, n in enumerate(columns):
            if n >= 3:
                return LEFT + x
        return None
    return nearest(columns_obstacle), nearest(columns_tree)


def xdo(*args):
    subprocess.run(["xdotool", *args], check=False)


def course1_time(records):
    try:
        section = None
        for line in open(records):
            line = line.strip()
            if line.startswith("["):
                section = line
            elif section == "[p]" and line.replace(" ", "").startswith("bt="):
                return int(line.split("=")[1])
    except (OSError, ValueError):
        pass
    return -1


def main():
    data, seconds, seed, records, pid = sys.argv[1], float(sys.argv[2]), int(sys.argv[3]), sys.argv[4], int(sys.argv[5])
    rng = random.Random(seed)
    global OBSTACLE, TREE
    img = os.path.join(data, "img")
    rock, bush = sprite_colours(f"{img}/course1_rock.tga"), sprite_colours(f"{img}/course1_bush.tga")
    tree = sprite_colours(f"{img}/course1_tree_fg.tga") | sprite_colours(f"{img}/course1_tree_bg.tga")
    shared = (rock | bush) & tree
    # Colours every sprite shares (outline, white) are no sign of anything.
    common = rock & bush & tree
    OBSTACLE = (rock | bush) - shared - common
    TREE = tree - shared - common

    start = time.time()
    xdo("mousemove_relative", "--", "20", "0")   # lean into the slope: about 8 degrees
    offset = 0
    jump_until = tuck_until = idle_tuck_until = 0.0
    jumps = tucks = looks = 0
    look_time = 0.0
    while time.time() - start < seconds:
        try:
            os.kill(pid, 0)
        except OSError:
            break
        if course1_time(records) > 0:
            break
        seen_at = time.time()
        obstacle, tree_x = look()
        now = time.time()
        looks += 1
        look_time += now - seen_at
        # The hand wobbles and drifts back toward its lean.
        dx = rng.randint(-3, 3) - int(offset * 0.3)
        offset += dx
        if dx:
            xdo("mousemove_relative", "--", str(dx), "0")
        # Jump late: only once the rock or bush is close, a few body lengths ahead of the rider.
        if obstacle is not None and obstacle <= 800 and now >= jump_until + 0.3:
            xdo("mousedown", "1")
            jump_until = now + rng.uniform(0.2, 0.3)
            jumps += 1
        if jump_until and now >= jump_until:
            xdo("mouseup", "1")
        wants_tuck = tree_x is not None and tree_x <= 900
        if not wants_tuck and now >= idle_tuck_until and rng.random() < 0.08:
            idle_tuck_until = now + rng.uniform(0.4, 0.9)
        wants_tuck = wants_tuck or now < idle_tuck_until
        if wants_tuck and now >= tuck_until:
            xdo("mousedown", "3")
            tuck_until = now + 0.3
            tucks += 1
        elif not wants_tuck and tuck_until:
            xdo("mouseup", "3")
            tuck_until = 0.0
    xdo("mouseup", "1")
    xdo("mouseup", "3")
    print(f"rode {time.time() - start:.1f} s: {jumps} jumps, {tucks} tucks, a look every {look_time / max(looks, 1):.2f} s")


if __name__ == "__main__":
    main()
