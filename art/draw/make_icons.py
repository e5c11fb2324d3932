#!/usr/bin/env python3
"""Draws the game's icon: a scalable SVG and the PNG sizes desktops ask for.

    make_icons.py --out DIR --rsvg rsvg-convert

Writes DIR/scalable/grand-descent.svg and DIR/NxN/grand-descent.png for every size below.
"""
import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import icon  # noqa: E402
from svgkit import document  # noqa: E402

PNG_SIZES = (48, 64, 128, 256)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--rsvg", required=True)
    args = ap.parse_args()

    body, defs = icon.icon()
    doc = document(icon.SIZE, icon.SIZE, body, defs)
    if "font-family" in doc:
        sys.exit("make_icons: the icon must not need a font")
    scalable = os.path.join(args.out, "scalable")
    os.makedirs(scalable, exist_ok=True)
    svg = os.path.join(scalable, "grand-descent.svg")
    with open(svg, "w", encoding="utf-8") as f:
        f.write(doc)
    for size in PNG_SIZES:
        folder = os.path.join(args.out, "%dx%d" % (size, size))
        os.makedirs(folder, exist_ok=True)
        subprocess.run([args.rsvg, "-w", str(size), "-h", str(size), "-o",
                        os.path.join(folder, "grand-descent.png"), svg], check=True)


if __name__ == "__main__":
    main()
