"""Riders, the monster and the flying equipment: side view, facing right (downhill)."""
from svgkit import (INK, circle, ellipse, group, path, poly, polyline, rect, line, shade, tint)

OUTLINE = 2.5

JUNO = dict(jacket="#e8504a", trim="#ffc93c", pants="#2b3a67", hat="#ffc93c", pom="#ffffff",
            skin="#f5c9a3", boots="#3a3f55", gear="#ffc93c", gear_dark="#c7861a", scarf="#2fb3c9")
TALI = dict(jacket="#7b4fd6", trim="#2ec4b6", pants="#2ec4b6", hat="#ff8c42", hair="#5a3522",
            skin="#e7b48f", boots="#3a3f55", gear="#2ec4b6", gear_dark="#16867c", accent="#ff8c42")


def limb(points, width, colour):
    """A rounded limb: an ink stroke with the colour inside it."""
    return (polyline(points, fill="none", stroke=INK, stroke_width=width + 2 * OUTLINE,
                     stroke_linecap="round", stroke_linejoin="round")
            + polyline(points, fill="none", stroke=colour, stroke_width=width,
                       stroke_linecap="round", stroke_linejoin="round"))


def shape(d, colour, width=OUTLINE):
    return path(d, fill=colour, stroke=INK, stroke_width=width, stroke_linejoin="round")


# ---------------------------------------------------------------- heads
def juno_head(cx, cy, r, mood="happy"):
    c = JUNO
    out = [circle(cx, cy, r, fill=c["skin"], stroke=INK, stroke_width=OUTLINE)]
    # beanie over the top and the back of the head, with a folded band and a pompom
    out.append(shape("M%s %s A%s %s 0 0 1 %s %s Z" % (cx - r * 1.02, cy - r * 0.05, r * 1.02, r * 1.02,
                                                       cx + r * 1.02, cy - r * 0.05), c["hat"]))
    out.append(path("M%s %s h%s v%s h%s Z" % (cx - r * 1.08, cy - r * 0.32, r * 2.16, r * 0.34, -r * 2.16),
                    fill=shade(c["hat"], 0.15), stroke=INK, stroke_width=OUTLINE, stroke_linejoin="round"))
    out.append(circle(cx - r * 0.35, cy - r * 1.12, r * 0.36, fill=c["pom"], stroke=INK, stroke_width=OUTLINE))
    out.append(face(cx, cy, r, mood, goggles=c["scarf"]))
    return group(*out)


def tali_head(cx, cy, r, mood="happy", ponytail=True):
    c = TALI
    out = []
    if ponytail:  # hair streaming back in the wind
        out.append(shape("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % (
            cx - r * 0.6, cy - r * 0.2,
            cx - r * 1.4, cy - r * 0.2, cx - r * 1.9, cy + r * 0.1, cx - r * 2.5, cy - r * 0.1,
            cx - r * 2.0, cy + r * 0.7, cx - r * 1.2, cy + r * 0.9, cx - r * 0.5, cy + r * 0.5), c["hair"]))
    out.append(circle(cx, cy, r, fill=c["skin"], stroke=INK, stroke_width=OUTLINE))
    # helmet: a shell over the top with a stripe
    out.append(shape("M%s %s A%s %s 0 0 1 %s %s L%s %s Z" % (
        cx - r * 1.1, cy + r * 0.05, r * 1.12, r * 1.12, cx + r * 1.1, cy - r * 0.1, cx - r * 1.1, cy - r * 0.1),
        c["hat"]))
    out.append(path("M%s %s A%s %s 0 0 1 %s %s" % (cx - r * 0.5, cy - r * 0.95, r * 1.0, r * 1.0,
                                                   cx + r * 0.75, cy - r * 0.65),
                    fill="none", stroke="#ffffff", stroke_width=r * 0.18, stroke_linecap="round"))
    out.append(face(cx, cy, r, mood, goggles="#ff8c42"))
    return group(*out)


def face(cx, cy, r, mood, goggles):
    out = []
    if mood == "dizzy":
        for ex in (cx + r * 0.15, cx + r * 0.62):
            ey = cy + r * 0.2
            d = r * 0.16
            out.append(path("M%s %s L%s %s M%s %s L%s %s" % (ex - d, ey - d, ex + d, ey + d, ex - d, ey + d, ex + d, ey - d),
                            stroke=INK, stroke_width=r * 0.12, stroke_linecap="round"))
        out.append(path("M%s %s q%s %s %s 0 q%s %s %s 0" % (cx + r * 0.1, cy + r * 0.62, r * 0.15, -r * 0.15, r * 0.3,
                                                          r * 0.15, r * 0.15, r * 0.3),
                        fill="none", stroke=INK, stroke_width=r * 0.1, stroke_linecap="round"))
        return group(*out)
    # goggles on the front of the face
    out.append(rect(cx - r * 0.05, cy - r * 0.12, r * 1.02, r * 0.46, rx=r * 0.2,
                    fill=goggles, stroke=INK, stroke_width=OUTLINE * 0.8))
    out.append(rect(cx + r * 0.08, cy - r * 0.03, r * 0.76, r * 0.28, rx=r * 0.12, fill="#243a6e"))
    out.append(rect(cx + r * 0.18, cy + r * 0.0, r * 0.22, r * 0.09, rx=r * 0.04, fill="#d9f3ff"))
    out.append(path("M%s %s q%s %s %s %s" % (cx + r * 0.35, cy + r * 0.6, r * 0.22, r * 0.18, r * 0.45, -r * 0.04),
                    fill="none", stroke=INK, stroke_width=max(1.2, r * 0.1), stroke_linecap="round"))
    out.append(circle(cx + r * 0.98, cy + r * 0.35, r * 0.14, fill=shade("#f5c9a3", 0.12)))  # nose
    return group(*out)


# ---------------------------------------------------------------- Juno, the skier (72 x 112)
def pole(x1, y1, x2, y2):
    dx, dy = x2 - x1, y2 - y1
    bx, by = x1 + dx * 0.88, y1 + dy * 0.88
    return group(line(x1, y1, x2, y2, stroke=INK, stroke_width=4.5, stroke_linecap="round"),
                 line(x1, y1, x2, y2, stroke="#c9d3e0", stroke_width=2, stroke_linecap="round"),
                 ellipse(bx, by, 4.5, 2, fill=JUNO["gear"], stroke=INK, stroke_width=1.5,
                         transform="rotate(%s %s %s)" % (-30, bx, by)))


def juno_upright():
    c = JUNO
    return group(
        pole(60, 56, 12, 108),
        shape("M22 34 C14 34 10 30 4 33 C8 38 14 40 24 42 Z", c["scarf"]),  # scarf flying back
        limb([(32, 64), (45, 84), (37, 100)], 13, c["pants"]),
        rect(27, 96, 22, 13, rx=4, fill=c["boots"], stroke=INK, stroke_width=OUTLINE),
        shape("M24 70 C22 56 24 44 30 36 L48 38 C54 46 52 60 48 70 Z", c["jacket"]),
        path("M24 62 L49 63", stroke=c["trim"], stroke_width=3),
        limb([(44, 44), (52, 55), (60, 58)], 9, c["jacket"]),
        circle(60, 58, 4.5, fill=c["boots"], stroke=INK, stroke_width=OUTLINE),
        juno_head(40, 24, 12),
    )


def juno_tuck():
    c = JUNO
    return group(
        pole(64, 50, 5, 41),
        limb([(22, 52), (52, 56), (42, 74)], 13, c["pants"]),
        rect(31, 70, 22, 13, rx=4, fill=c["boots"], stroke=INK, stroke_width=OUTLINE),
        shape("M12 52 C12 44 22 34 36 30 L54 30 C58 38 52 48 44 54 L20 60 Z", c["jacket"]),
        path("M16 56 L42 50", stroke=c["trim"], stroke_width=3),
        shape("M14 40 C9 38 6 34 3 36 C6 41 11 44 16 46 Z", c["scarf"]),
        limb([(50, 36), (60, 46), (64, 50)], 9, c["jacket"]),
        circle(64, 50, 4.5, fill=c["boots"], stroke=INK, stroke_width=OUTLINE),
        juno_head(64, 24, 11.5),
    )


def ski(x0, x1, y, colour, dark):
    """One ski seen from the side, tip curled up at the front (right)."""
    return group(
        path("M%s %s L%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s L%s %s Z" % (
            x0, y - 3, x1 - 14, y - 3, x1 - 7, y - 3, x1 - 4, y - 6, x1 - 2, y - 9,
            x1 + 1, y - 7, x1 - 2, y + 1, x1 - 14, y + 1, x0, y + 1),
            fill=colour, stroke=INK, stroke_width=1.8, stroke_linejoin="round"),
        line(x0 + 3, y - 1, x1 - 16, y - 1, stroke=dark, stroke_width=1.2))


def juno_board():
    """Both skis with their bindings: 104 x 14, the feet on the middle of the bottom edge."""
    c = JUNO
    return group(
        ski(4, 98, 10, shade(c["gear"], 0.25), shade(c["gear_dark"], 0.3)),
        ski(2, 101, 12, c["gear"], c["gear_dark"]),
        rect(41, 3, 22, 7, rx=2, fill="#3a3f55", stroke=INK, stroke_width=1.5),
        rect(45, 5, 6, 3, fill="#e8504a"))


def juno_sad():
    c = JUNO
    return group(
        star(82, 9, 5, "#ffd23f"), star(101, 14, 4, "#ffd23f"), star(66, 12, 3.5, "#ffd23f"),
        limb([(54, 34), (34, 24), (14, 32)], 13, c["pants"]),
        rect(2, 26, 14, 18, rx=4, fill=c["boots"], stroke=INK, stroke_width=OUTLINE),
        shape("M50 26 C60 24 72 24 82 27 L82 42 C70 44 60 44 50 42 Z", c["jacket"]),
        limb([(74, 30), (66, 18), (58, 14)], 9, c["jacket"]),
        circle(58, 14, 4.5, fill=c["boots"], stroke=INK, stroke_width=OUTLINE),
        group(juno_head(0, 0, 11.5, mood="dizzy"), transform="translate(93 33) rotate(-80)"),
        snow_heap(),
    )


def snow_heap():
    return group(path("M0 46 C10 36 22 40 30 38 C44 34 58 40 72 38 C86 36 100 38 112 44 L112 56 L0 56 Z",
                      fill="#ffffff", stroke="#b8c9e6", stroke_width=2),
                 path("M14 48 C30 44 50 47 66 45", fill="none", stroke="#d6e2f5", stroke_width=2.5,
                      stroke_linecap="round"))


def star(cx, cy, r, colour):
    import math
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return poly(pts, fill=colour, stroke=INK, stroke_width=1.2, stroke_linejoin="round")


# ---------------------------------------------------------------- Tali, the snowboarder
def tali_upright():
    c = TALI
    return group(
        limb([(30, 66), (18, 84), (20, 100)], 12, c["pants"]),
        limb([(42, 66), (54, 84), (52, 100)], 12, shade(c["pants"], 0.12)),
        rect(11, 96, 19, 13, rx=4, fill=c["boots"], stroke=INK, stroke_width=OUTLINE),
        rect(43, 96, 19, 13, rx=4, fill=c["boots"], stroke=INK, stroke_width=OUTLINE),
        limb([(28, 44), (17, 54), (9, 52)], 9, shade(c["jacket"], 0.15)),
        circle(9, 52, 4.5, fill=c["accent"], stroke=INK, stroke_width=OUTLINE),
        shape("M24 70 C22 56 24 44 30 36 L46 36 C52 46 50 60 48 70 Z", c["jacket"]),
        path("M36 38 L36 68", stroke=shade(c["jacket"], 0.3), stroke_width=2),
        path("M23 64 L49 64", stroke=c["trim"], stroke_width=3.5),
        limb([(44, 42), (55, 52), (63, 47)], 9, c["jacket"]),
        circle(63, 47, 4.5, fill=c["accent"], stroke=INK, stroke_width=OUTLINE),
        tali_head(40, 24, 12),
    )


def tali_tuck():
    c = TALI
    return group(
        limb([(36, 56), (20, 62), (24, 78)], 12, c["pants"]),
        limb([(40, 56), (58, 60), (56, 78)], 12, shade(c["pants"], 0.12)),
        rect(15, 72, 19, 12, rx=4, fill=c["boots"], stroke=INK, stroke_width=OUTLINE),
        rect(47, 72, 19, 12, rx=4, fill=c["boots"], stroke=INK, stroke_width=OUTLINE),
        limb([(38, 36), (22, 44), (12, 40)], 9, shade(c["jacket"], 0.15)),
        circle(12, 40, 4.5, fill=c["accent"], stroke=INK, stroke_width=OUTLINE),
        shape("M28 60 C24 48 30 34 42 28 L56 30 C60 40 54 52 48 60 Z", c["jacket"]),
        path("M28 56 L49 57", stroke=c["trim"], stroke_width=3.5),
        limb([(52, 36), (62, 50), (64, 58)], 9, c["jacket"]),
        circle(64, 58, 4.5, fill=c["accent"], stroke=INK, stroke_width=OUTLINE),
        tali_head(58, 20, 11.5),
    )


def tali_board():
    """The snowboard: 104 x 14, both ends turned up, a binding under each foot."""
    c = TALI
    return group(
        path("M6 6 C10 11 14 12 20 12 L84 12 C90 12 94 11 98 6 C101 7 101 10 98 12.5 C94 13.5 90 13.5 84 13.5 "
             "L20 13.5 C14 13.5 10 13.5 6 12.5 C3 10 3 7 6 6 Z",
             fill=c["gear"], stroke=INK, stroke_width=1.8, stroke_linejoin="round"),
        path("M30 12.2 L74 12.2", stroke=c["accent"], stroke_width=2.2),
        rect(27, 4, 17, 8, rx=2, fill="#3a3f55", stroke=INK, stroke_width=1.5),
        rect(59, 4, 17, 8, rx=2, fill="#3a3f55", stroke=INK, stroke_width=1.5),
        rect(31, 6, 9, 2.5, fill=c["accent"]), rect(63, 6, 9, 2.5, fill=c["accent"]))


def tali_sad():
    c = TALI
    return group(
        star(84, 8, 5, "#ffd23f"), star(103, 15, 4, "#ffd23f"), star(68, 11, 3.5, "#ffd23f"),
        limb([(54, 36), (36, 22), (18, 30)], 12, c["pants"]),
        limb([(54, 38), (34, 34), (14, 40)], 12, shade(c["pants"], 0.12)),
        rect(4, 24, 14, 16, rx=4, fill=c["boots"], stroke=INK, stroke_width=OUTLINE),
        shape("M50 27 C60 25 72 25 82 28 L82 42 C70 44 60 44 50 42 Z", c["jacket"]),
        limb([(74, 30), (66, 18), (58, 14)], 9, c["jacket"]),
        circle(58, 14, 4.5, fill=c["accent"], stroke=INK, stroke_width=OUTLINE),
        group(tali_head(0, 0, 11.5, mood="dizzy", ponytail=False), transform="translate(93 33) rotate(-80)"),
        snow_heap(),
    )


# ---------------------------------------------------------------- lives icons (44 x 44)
def life_icon(who):
    ring = JUNO["jacket"] if who == "juno" else TALI["jacket"]
    head = juno_head(20, 25, 12) if who == "juno" else tali_head(22, 24, 12)
    return group(circle(22, 22, 20, fill="#ffffff", stroke=ring, stroke_width=3.5),
                 circle(22, 22, 21.5, fill="none", stroke=INK, stroke_width=1.2),
                 head)


# ---------------------------------------------------------------- the monster (168 x 144)
def fur(cx, cy, rx, ry, spikes, depth, rot=0.0):
    """A shaggy blob: an ellipse whose edge is broken into pointed tufts."""
    import math
    d = []
    for i in range(spikes):
        a0 = rot + 2 * math.pi * i / spikes
        a1 = rot + 2 * math.pi * (i + 0.5) / spikes
        a2 = rot + 2 * math.pi * (i + 1) / spikes
        tuft = depth * (0.55 + 0.45 * ((i * 37) % 5) / 4)  # uneven tufts read as fur, even ones as a saw
        p0 = (cx + rx * math.cos(a0), cy + ry * math.sin(a0))
        tip = (cx + (rx + tuft) * math.cos(a1), cy + (ry + tuft) * math.sin(a1))
        p2 = (cx + rx * math.cos(a2), cy + ry * math.sin(a2))
        if i == 0:
            d.append("M%.1f %.1f" % p0)
        c1 = ((p0[0] + tip[0]) / 2 + (tip[1] - p0[1]) * 0.15, (p0[1] + tip[1]) / 2 - (tip[0] - p0[0]) * 0.15)
        c2 = ((tip[0] + p2[0]) / 2, (tip[1] + p2[1]) / 2)
        d.append("Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f" % (c1 + tip + c2 + p2))
    return " ".join(d) + " Z"


def monster():
    body, belly, horn = "#3d2c63", "#6a58a0", "#d8ecff"
    claws = "#f3f1e6"
    parts = [
        # wispy tail it floats on, ending at the bottom centre
        shape("M52 104 C40 118 58 128 70 130 C80 132 78 140 84 143 C92 138 96 128 104 120 C112 110 108 100 100 96 Z",
              shade(body, 0.15)),
        path("M64 118 C72 124 80 126 84 138", fill="none", stroke=belly, stroke_width=3, stroke_linecap="round"),
        # far arm raised behind, claws out
        limb([(56, 56), (34, 40), (24, 20)], 14, shade(body, 0.25)),
        path("M16 20 l-4 -10 M22 14 l-1 -11 M29 15 l4 -9", stroke=claws, stroke_width=3.5, stroke_linecap="round"),
        path(fur(82, 78, 50, 36, 18, 10, 0.3), fill=body, stroke=INK, stroke_width=OUTLINE, stroke_linejoin="round"),
        path(fur(92, 86, 28, 18, 10, 5), fill=belly, stroke="none"),
        # head, thrust forward
        path(fur(124, 48, 30, 26, 14, 7, 0.2), fill=body, stroke=INK, stroke_width=OUTLINE, stroke_linejoin="round"),
        # horns curling back
        shape("M108 30 C98 12 84 10 74 16 C86 16 94 22 100 34 Z", horn),
        shape("M126 24 C124 6 114 0 104 2 C114 8 118 16 118 28 Z", tint(horn, 0.2)),
        # brow and glowing eyes
        shape("M116 34 L150 40 L146 46 L118 42 Z", shade(body, 0.35)),
        ellipse(126, 47, 7, 5.5, fill="#ffe14d", stroke=INK, stroke_width=1.8),
        ellipse(144, 49, 6, 5, fill="#ffe14d", stroke=INK, stroke_width=1.8),
        ellipse(127, 47.5, 2, 4, fill="#d01f1f"), ellipse(145, 49.5, 1.8, 3.5, fill="#d01f1f"),
        # gaping jaw with fangs
        shape("M114 60 C126 56 146 56 162 58 C160 74 148 84 134 84 C124 84 116 74 114 60 Z", "#7a0f2b"),
        path("M122 72 C130 78 146 78 154 68", fill="none", stroke="#c2334f", stroke_width=4, stroke_linecap="round"),
        poly([(120, 60), (124, 70), (128, 59)], fill=claws, stroke=INK, stroke_width=1.2),
        poly([(133, 58), (137, 71), (141, 58)], fill=claws, stroke=INK, stroke_width=1.2),
        poly([(146, 58), (150, 69), (154, 58)], fill=claws, stroke=INK, stroke_width=1.2),
        poly([(126, 82), (129, 73), (133, 83)], fill=claws, stroke=INK, stroke_width=1.2),
        poly([(140, 82), (144, 72), (147, 80)], fill=claws, stroke=INK, stroke_width=1.2),
        # near arm reaching for the rider
        limb([(110, 88), (136, 98), (152, 96)], 15, body),
        path("M156 88 l10 -4 M158 95 l10 0 M156 102 l9 5", stroke=claws, stroke_width=4, stroke_linecap="round"),
        path("M156 88 l10 -4 M158 95 l10 0 M156 102 l9 5", stroke=INK, stroke_width=1, stroke_linecap="round",
             opacity=0.5),
    ]
    # a little smaller than drawn, about the bottom centre, so horns and claws stay inside
    return group(*parts, transform="translate(84 144) scale(0.96) translate(-84 -144)")


# ---------------------------------------------------------------- flying equipment
def flying_pole():
    return group(line(4, 8, 4, 70, stroke=INK, stroke_width=4.5, stroke_linecap="round"),
                 line(4, 8, 4, 70, stroke="#c9d3e0", stroke_width=2, stroke_linecap="round"),
                 rect(1, 1, 6, 14, rx=2, fill="#3a3f55", stroke=INK, stroke_width=1.2),
                 ellipse(4, 62, 3.5, 1.8, fill=JUNO["gear"], stroke=INK, stroke_width=1.2))


def flying_ski():
    return group(ski(2, 101, 10, JUNO["gear"], JUNO["gear_dark"]),
                 rect(44, 3, 16, 5, rx=1.5, fill="#3a3f55", stroke=INK, stroke_width=1.2))


def rider(who, tuck=False):
    """Body and board together, as the game draws them: both stand on the body's feet point."""
    if who == "juno":
        body, (bw, bh) = (juno_tuck(), (80, 84)) if tuck else (juno_upright(), (72, 112))
        board = juno_board()
    else:
        body, (bw, bh) = (tali_tuck(), (80, 84)) if tuck else (tali_upright(), (72, 112))
        board = tali_board()
    return group(body, group(board, transform="translate(%s %s)" % (bw / 2 - 52, bh - 14)))
