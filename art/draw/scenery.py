"""The four courses: backdrop and course objects, each course in its own light."""
import math

from svgkit import (INK, Rng, circle, ellipse, el, group, linear, mix, path, poly, radial, rect, shade, tint)

OUT = 2.5

COURSES = [
    dict(key=1, name="Sunrise Slope", level="Easy", blurb="A gentle first run at dawn",
         sky=[(0, "#6f8fd6"), (0.45, "#c7a8d8"), (0.75, "#ffc9a8"), (1, "#ffe2c4")],
         far="#b9a6d8", mid="#9683c2", near="#7a6aa8", snow="#fff4ee", field="#f3e6f2", seed=11,
         rock="#8d7b6e", leaf="#3f8f6a", berry="#e2413b", needle="#2f8a6c", trunk="#7a5238",
         flag="#ff8a3d", stripe="#ff8a3d"),
    dict(key=2, name="Bluebird Ridge", level="Medium", blurb="Blue sky, steeper drops",
         sky=[(0, "#1f6fd8"), (0.5, "#4fa3f0"), (1, "#cdeeff")],
         far="#a9bedb", mid="#819bc0", near="#6482ab", snow="#ffffff", field="#e4f1fb", seed=23,
         rock="#7f8894", leaf="#3f9a4a", berry="#d93a5a", needle="#2c7a43", trunk="#6e4a30",
         flag="#e83b3b", stripe="#e83b3b"),
    dict(key=3, name="Ember Gully", level="Hard", blurb="Race the sunset down",
         sky=[(0, "#3a2468"), (0.35, "#8a3f7c"), (0.65, "#f2805a"), (0.85, "#ffc06a"), (1, "#ffe09a")],
         far="#b06a8e", mid="#8e5a86", near="#6e4a78", snow="#ffd9b8", field="#f6dcd0", seed=37,
         rock="#6e5666", leaf="#b8562e", berry="#ffd23f", needle="#2d5a4a", trunk="#5a3a2a",
         flag="#ffd23f", stripe="#ffb020"),
    dict(key=4, name="Midnight Drop", level="Expert", blurb="Moonlight, monsters, nerve",
         sky=[(0, "#070b24"), (0.4, "#1a2660"), (0.75, "#4a5aa8"), (1, "#8e9ee0")],
         far="#6f7fc6", mid="#5a68ae", near="#4a5796", snow="#d6e0ff", field="#c4cff2", seed=53,
         rock="#4d5878", leaf="#3c6e7a", berry="#9ff3ff", needle="#1f4a52", trunk="#3e3040",
         flag="#3fe0ff", stripe="#3fb8ff"),
]


# ---------------------------------------------------------------- backdrop (1024 x 768)
def ridge(rng, base, rise, jag, x0=-40, x1=1064, peaks=6):
    """Mountain skyline: alternating peaks and saddles, roughened by midpoint displacement."""
    pts = []
    n = peaks * 2
    for i in range(n + 1):
        x = x0 + (x1 - x0) * i / n + rng.uniform(-30, 30) * (0 < i < n)
        y = base - (rise * rng.uniform(0.65, 1.0) if i % 2 else rise * rng.uniform(0.05, 0.3))
        pts.append((x, y))
    for _ in range(3):
        rough = []
        for (ax, ay), (bx, by) in zip(pts, pts[1:]):
            rough.append((ax, ay))
            rough.append(((ax + bx) / 2 + rng.uniform(-6, 6), (ay + by) / 2 + rng.uniform(-jag, jag)))
        rough.append(pts[-1])
        pts = rough
        jag *= 0.5
    return pts


def mountain_layer(id_, rng, base, rise, colour, snow, peaks=6, jag=18):
    pts = ridge(rng, base, rise, jag, peaks=peaks)
    outline = pts + [(1064, 800), (-40, 800)]
    shape = poly(outline, fill=colour)
    # snow only above a snow line: deep on the summits, none in the saddles
    line_y = base - rise * 0.42
    cap_pts = []
    for i, (x, y) in enumerate(pts):
        depth = max(0.0, line_y - y) * 0.55
        cap_pts.append((x, y + depth + (depth > 4) * rng.uniform(-5, 9)))
    snow_shape = poly(pts + cap_pts[::-1], fill=snow)
    lit = poly(pts + [(x + 6, y + max(0.0, line_y - y) * 0.3) for x, y in pts][::-1], fill=shade(snow, 0.08), opacity=0.5)
    clip = el("clipPath", poly(outline), id=id_)
    return clip, group(shape, group(snow_shape, lit, clip_path="url(#%s)" % id_))


def pine_silhouette(x, y, h, colour):
    w = h * 0.42
    return poly([(x, y - h), (x + w * 0.35, y - h * 0.62), (x + w * 0.22, y - h * 0.62), (x + w * 0.5, y - h * 0.25),
                 (x + w * 0.3, y - h * 0.25), (x + w * 0.6, y), (x - w * 0.6, y), (x - w * 0.3, y - h * 0.25),
                 (x - w * 0.5, y - h * 0.25), (x - w * 0.22, y - h * 0.62), (x - w * 0.35, y - h * 0.62)], fill=colour)


def background(c, prefix=""):
    """Returns (body, defs); prefix keeps ids apart when several backdrops share a picture."""
    rng = Rng(c["seed"])
    sky_rng = Rng(c["seed"] + 1000)
    defs = [linear(prefix + "sky", c["sky"])]
    body = [rect(0, 0, 1024, 768, fill="url(#%ssky)" % prefix)]
    k = c["key"]
    if k == 1:  # low morning sun with a soft halo, pink cloud streaks
        defs.append(radial(prefix + "glow", [(0, "#fff6d8", 1), (0.3, "#ffe0b0", 0.7), (1, "#ffc9a8", 0)]))
        body += [circle(250, 420, 260, fill="url(#%sglow)" % prefix), circle(250, 420, 54, fill="#fff3cf")]
        for y, x, w in ((150, 520, 300), (200, 720, 220), (250, 60, 260), (110, 110, 180)):
            body.append(streak(x, y, w, "#ffe0d8", 0.75, sky_rng))
    elif k == 2:  # high bright sun, puffy clouds
        defs.append(radial(prefix + "glow", [(0, "#ffffff", 1), (0.25, "#fff9d0", 0.8), (1, "#cdeeff", 0)]))
        body += [circle(830, 110, 150, fill="url(#%sglow)" % prefix), circle(830, 110, 42, fill="#fffbe6")]
        for cx, cy, s in ((180, 140, 1.0), (520, 90, 0.8), (640, 230, 0.6), (960, 280, 0.7)):
            body.append(cloud(cx, cy, s))
    elif k == 3:  # huge sun sinking behind the ridge, violet streaks
        defs.append(radial(prefix + "glow", [(0, "#fff0b0", 1), (0.35, "#ffb060", 0.7), (1, "#f2805a", 0)]))
        body += [circle(640, 470, 330, fill="url(#%sglow)" % prefix), circle(640, 470, 110, fill="#ffe7a0")]
        for y, x, w in ((110, 60, 420), (180, 560, 380), (60, 640, 300), (240, 160, 240)):
            body.append(streak(x, y, w, "#d0709a", 0.6, sky_rng))
    else:  # night: stars, aurora, crescent moon
        for _ in range(140):
            x, y = rng.uniform(0, 1024), rng.uniform(0, 380)
            r = 0.8 + 1.4 * rng.next() ** 3
            body.append(circle(x, y, r, fill="#ffffff", opacity=0.5 + 0.5 * rng.next()))
        for i, (y, op) in enumerate(((150, 0.22), (175, 0.16), (200, 0.1))):
            body.append(path("M-20 %d C200 %d 350 %d 560 %d S900 %d 1050 %d" % (y, y - 90, y + 60, y - 20, y - 110, y - 40),
                             fill="none", stroke="#6dffc0", stroke_width=34 - i * 8, opacity=op, stroke_linecap="round"))
        defs.append(radial(prefix + "glow", [(0, "#ffffff", 0.6), (1, "#8e9ee0", 0)]))
        body += [circle(820, 120, 120, fill="url(#%sglow)" % prefix),
                 path("M820 70 A50 50 0 1 0 870 136 A40 40 0 1 1 820 70 Z", fill="#f4f1d6")]
    # three mountain ranges, farther ones paler, then a snowfield with a row of pines
    horizon = c["sky"][-1][1]
    for id_, base, rise, colour, haze, peaks, jag in (("far", 520, 330, c["far"], 0.35, 4, 26),
                                                      ("mid", 575, 210, c["mid"], 0.15, 6, 16),
                                                      ("near", 620, 110, c["near"], 0.0, 9, 10)):
        clip, layer = mountain_layer(prefix + id_, rng, base, rise, mix(colour, horizon, haze), mix(c["snow"], horizon, haze),
                                     peaks=peaks, jag=jag)
        defs.append(clip)
        body.append(layer)
    x = -20.0
    while x < 1060:
        h = rng.uniform(34, 64)
        body.append(pine_silhouette(x, 628 + rng.uniform(-4, 4), h, shade(c["near"], 0.25)))
        x += rng.uniform(14, 44)
    body.append(path("M-10 630 C200 612 420 640 640 622 S900 618 1034 628 L1034 778 L-10 778 Z", fill=c["field"]))
    body.append(path("M-10 690 C260 670 520 700 760 684 S960 680 1034 690 L1034 778 L-10 778 Z",
                     fill=tint(c["field"], 0.5)))
    return "".join(body), "".join(defs)


def streak(x, y, w, colour, opacity, rng):
    """A long, flat-bottomed band of cloud lit from below."""
    parts = [rect(x, y - 10, w, 18, rx=9)]
    bx = x + w * 0.15
    while bx < x + w * 0.85:
        r = rng.uniform(12, 22)
        parts.append(ellipse(bx, y - 6, r * 1.5, r * 0.8))
        bx += r * 2.2
    return group(group(*parts, fill=colour), rect(x + 10, y + 4, w - 20, 5, rx=2.5, fill=tint(colour, 0.5)),
                 opacity=opacity)


def cloud(cx, cy, s):
    parts = [ellipse(cx, cy + 22 * s, 110 * s, 26 * s, fill="#ffffff")]
    for dx, dy, r in ((-60, 8, 34), (-20, -10, 48), (30, -4, 40), (70, 10, 30)):
        parts.append(circle(cx + dx * s, cy + dy * s, r * s, fill="#ffffff"))
    parts.append(ellipse(cx, cy + 34 * s, 100 * s, 12 * s, fill="#d8ecfb"))
    return group(*parts)


# ---------------------------------------------------------------- course objects
def rock(c):
    """56 x 40, standing on its bottom edge."""
    base = c["rock"]
    return group(
        path("M3 40 C1 30 6 18 14 12 C20 6 30 3 38 6 C48 9 54 20 54 30 L54 40 Z",
             fill=base, stroke=INK, stroke_width=OUT, stroke_linejoin="round"),
        path("M34 8 C46 12 52 22 52 38 L40 38 C42 28 40 16 34 8 Z", fill=shade(base, 0.25)),
        path("M10 24 L20 30 M30 22 L36 30", stroke=shade(base, 0.4), stroke_width=2, stroke_linecap="round"),
        path("M12 13 C20 5 30 3 38 6 C44 8 48 12 50 17 C44 15 40 18 34 16 C28 14 22 18 16 17 Z",
             fill="#ffffff", stroke=INK, stroke_width=1.6, stroke_linejoin="round"),
        path("M5 40 L53 40", stroke=INK, stroke_width=2))


def bush(c):
    """64 x 48: a snowy shrub with berries."""
    leaf = c["leaf"]
    out = [path("M4 48 C0 38 6 28 14 26 C14 16 24 10 32 14 C38 6 52 10 52 20 C60 22 64 34 60 48 Z",
                fill=leaf, stroke=INK, stroke_width=OUT, stroke_linejoin="round"),
           path("M40 18 C50 16 56 26 56 34 C58 40 56 44 54 48 L44 48 C48 38 46 26 40 18 Z", fill=shade(leaf, 0.22)),
           path("M12 29 C14 20 22 14 30 17 C36 9 48 11 50 19 C44 19 40 22 36 21 C30 20 26 25 20 24 C16 26 14 28 12 29 Z",
                fill="#ffffff", stroke=INK, stroke_width=1.5, stroke_linejoin="round")]
    for x, y in ((18, 36), (28, 32), (40, 38), (48, 30), (24, 42), (54, 40)):
        out.append(circle(x, y, 2.8, fill=c["berry"], stroke=INK, stroke_width=1))
    return group(*out, transform="translate(0 -8.6) scale(1 1.18)")  # stretched to its full height


def tree_shape(c):
    """The whole tree (112 x 176): snow-laden tiers over a trunk."""
    needle = c["needle"]
    tiers = {1: 4, 2: 4, 3: 5, 4: 4}[c["key"]]
    width = {1: 50, 2: 52, 3: 40, 4: 52}[c["key"]]
    out = [rect(50, 140, 12, 34, fill=c["trunk"], stroke=INK, stroke_width=OUT),
           path("M28 176 C36 168 76 168 84 176 Z", fill="#ffffff", stroke="#b8c9e6", stroke_width=1.5)]
    top, bottom = 6, 150
    step = (bottom - top) / tiers
    for i in range(tiers):
        y0 = top + i * step * 0.8
        y1 = top + (i + 1) * step + 6
        half = width * (0.42 + 0.58 * (i + 1) / tiers)
        col = needle
        out.append(path("M56 %s L%s %s Q56 %s %s %s Z" % (y0, 56 + half, y1, y1 - 8, 56 - half, y1),
                        fill=col, stroke=INK, stroke_width=OUT, stroke_linejoin="round"))
        out.append(path("M56 %s L%s %s Q56 %s 56 %s Z" % (y0 + 4, 56 + half - 4, y1 - 2, y1 - 8, y1 - 8),
                        fill=shade(col, 0.22)))
        # snow along the tier's upper edge
        sy = y0 + (y1 - y0) * 0.38
        sx = half * 0.38
        out.append(path("M56 %s L%s %s Q%s %s %s %s Q%s %s 56 %s Q%s %s %s %s Q%s %s %s %s Z" % (
            y0, 56 + sx, sy, 56 + sx * 0.6, sy + 7, 56 + sx * 0.3, sy + 2, 56 + sx * 0.1, sy + 8, sy + 3,
            56 - sx * 0.3, sy + 9, 56 - sx * 0.45, sy + 2, 56 - sx * 0.8, sy + 8, 56 - sx, sy),
            fill=c["snow"] if c["key"] != 2 else "#ffffff", stroke=INK, stroke_width=1.4, stroke_linejoin="round"))
    return group(*out)


def tree(c, front_only):
    """TREE_BG_IMG is the whole tree; TREE_FG_IMG only its foot, drawn again over the ground."""
    whole = tree_shape(c)
    if not front_only:
        return whole
    clip = el("clipPath", rect(0, 118, 112, 58), id="foot")
    return group(whole, clip_path="url(#foot)"), clip


def checkpoint(c, passed):
    """48 x 176: a striped pole with a flag; passed flags turn green and show a tick."""
    flag = "#3ecf6e" if passed else c["flag"]
    out = [rect(5, 8, 7, 168, rx=2, fill="#ffffff", stroke=INK, stroke_width=2)]
    for y in range(16, 172, 22):
        out.append(rect(6, y, 5, 11, fill=c["stripe"]))
    out.append(circle(8.5, 7, 5, fill="#ffd23f", stroke=INK, stroke_width=1.8))
    out.append(path("M12 14 C22 10 30 20 46 14 L44 36 C30 42 22 32 12 38 Z",
                    fill=flag, stroke=INK, stroke_width=2.2, stroke_linejoin="round"))
    out.append(path("M12 30 C22 26 30 34 44 30 L44 36 C30 42 22 32 12 38 Z", fill=shade(flag, 0.2)))
    if passed:
        out.append(path("M20 25 L26 31 L37 19", fill="none", stroke="#ffffff", stroke_width=4,
                        stroke_linecap="round", stroke_linejoin="round"))
    else:
        out.append(circle(28, 25, 5, fill="#ffffff", stroke=INK, stroke_width=1.2))
    out.append(path("M0 176 C4 168 14 168 18 176 Z", fill="#ffffff", stroke="#b8c9e6", stroke_width=1.5))
    return group(*out)
