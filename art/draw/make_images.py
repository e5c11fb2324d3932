#!/usr/bin/env python3
"""Draws every picture of the game as SVG, renders it and converts it for the game.

    make_images.py --out DATA/img --work WORKDIR --rsvg rsvg-convert --artconv artconv --fc-match fc-match

Run with FONTCONFIG_FILE pointing at the project's fonts.conf, so lettering uses the game's own
fonts and nothing else. The output folder is emptied first: it holds only what this run makes.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import figures  # noqa: E402
import scenery  # noqa: E402
import screens  # noqa: E402
from svgkit import BODY_FONT, HEAD_FONT, document  # noqa: E402

# Faces the pictures ask for, and the file fontconfig must answer with.
PINNED_FONTS = {HEAD_FONT + ":bold": "Comfortaa-Bold.ttf", BODY_FONT + ":bold": "Lato-Bold.ttf"}


def images():
    """(file name, width, height, mode, svg body) for every picture; sprites are TGA."""
    out = [
        ("juno.tga", 72, 112, "sprite", figures.juno_upright()),
        ("juno_tuck.tga", 80, 84, "sprite", figures.juno_tuck()),
        ("juno_board.tga", 104, 14, "sprite", figures.juno_board()),
        ("juno_sad.tga", 112, 56, "sprite", figures.juno_sad()),
        ("juno_life.tga", 44, 44, "sprite", figures.life_icon("juno")),
        ("tali.tga", 72, 112, "sprite", figures.tali_upright()),
        ("tali_tuck.tga", 80, 84, "sprite", figures.tali_tuck()),
        ("tali_board.tga", 104, 14, "sprite", figures.tali_board()),
        ("tali_sad.tga", 112, 56, "sprite", figures.tali_sad()),
        ("tali_life.tga", 44, 44, "sprite", figures.life_icon("tali")),
        ("monster.tga", 168, 144, "sprite", figures.monster()),
        ("flying_pole.tga", 8, 72, "sprite", figures.flying_pole()),
        ("flying_ski.tga", 104, 12, "sprite", figures.flying_ski()),
    ]
    for n, course in enumerate(scenery.COURSES, start=1):
        p = "course%d_" % n
        out += [
            (p + "bg.jpg", 1024, 768, "opaque", scenery.background(course)),
            (p + "rock.tga", 56, 40, "sprite", scenery.rock(course)),
            (p + "bush.tga", 64, 48, "sprite", scenery.bush(course)),
            (p + "tree_bg.tga", 112, 176, "sprite", scenery.tree(course, front_only=False)),
            (p + "tree_fg.tga", 112, 176, "sprite", scenery.tree(course, front_only=True)),
            (p + "checkpoint.tga", 48, 176, "sprite", scenery.checkpoint(course, passed=False)),
            (p + "checkpoint_hit.tga", 48, 176, "sprite", scenery.checkpoint(course, passed=True)),
        ]
    out += [
        ("title.jpg", 1024, 768, "opaque", screens.title()),
        ("levsel.tga", 1024, 768, "opaque", screens.level_select(lit=False)),
        ("levsel_lit.tga", 1024, 768, "opaque", screens.level_select(lit=True)),
        ("help.jpg", 1024, 768, "opaque", screens.help_page()),
    ]
    return out


def check_fonts(fc_match):
    for pattern, expected in PINNED_FONTS.items():
        found = subprocess.run([fc_match, "-f", "%{file}", pattern], check=True,
                               capture_output=True, text=True).stdout
        if os.path.basename(found) != expected:
            sys.exit("make_images: font %r resolves to %r, not %s (check fonts.conf)" % (pattern, found, expected))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--rsvg", required=True)
    ap.add_argument("--artconv", required=True)
    ap.add_argument("--fc-match", required=True)
    ap.add_argument("--only", default="", help="comma-separated names to make (for quick looks)")
    args = ap.parse_args()

    if not os.environ.get("FONTCONFIG_FILE"):
        sys.exit("make_images: set FONTCONFIG_FILE to the project's fonts.conf")
    check_fonts(args.fc_match)

    only = set(filter(None, args.only.split(",")))
    if not only:
        shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out, exist_ok=True)
    os.makedirs(args.work, exist_ok=True)
    for name, w, h, mode, body, *defs in images():
        stem = os.path.splitext(name)[0]
        if only and stem not in only:
            continue
        svg = os.path.join(args.work, stem + ".svg")
        png = os.path.join(args.work, stem + ".png")
        inner, extra_defs = body if isinstance(body, tuple) else (body, "")
        doc = document(w, h, inner, extra_defs)
        # A face outside the pinned pair would silently fall back to one of them: refuse it.
        families = set(re.findall(r'font-family="([^"]*)"', doc))
        pinned = {p.split(":")[0] for p in PINNED_FONTS}
        if not families <= pinned:
            sys.exit("make_images: %s asks for fonts %s; only %s are shipped" % (name, families - pinned, pinned))
        with open(svg, "w", encoding="utf-8") as f:
            f.write(doc)
        subprocess.run([args.rsvg, "-w", str(w), "-h", str(h), "-o", png, svg], check=True)
        subprocess.run([args.artconv, mode, png, os.path.join(args.out, name)], check=True)


if __name__ == "__main__":
    main()
