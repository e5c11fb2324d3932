"""Full-screen pictures: the title, the course selection (plain and lit) and the help page.

The selection screen's buttons sit inside the rectangles the game tests clicks against, and the
lit picture differs from the plain one only inside the rectangles the game copies from it.
"""
import figures
import scenery
from svgkit import (BODY_FONT, HEAD_FONT, INK, Rng, circle, el, group, linear, outlined_text, path, poly, rect,
                    shade, text, tint)

W, H = 1024, 768
ACCENT = "#ff8a3d"
LIT_FILL = "#fff0b3"


def scaled(body, x, y, s):
    return group(body, transform="translate(%s %s) scale(%s)" % (x, y, s))


def menu_backdrop(prefix):
    """Pale winter sky with a faint range and falling flakes: quiet behind buttons and text."""
    rng = Rng(7)
    defs = [linear(prefix + "menusky", [(0, "#bfe0fa"), (0.55, "#e8f4fd"), (1, "#ffffff")])]
    body = [rect(0, 0, W, H, fill="url(#%smenusky)" % prefix)]
    clip, layer = scenery.mountain_layer(prefix + "menurange", rng, 720, 330, "#d5e6f5", "#f4f9ff", peaks=5, jag=20)
    defs.append(clip)
    body.append(layer)
    for _ in range(70):
        body.append(circle(rng.uniform(0, W), rng.uniform(0, H), rng.uniform(1.5, 4), fill="#ffffff", opacity=0.8))
    return body, defs


def card(x, y, w, h, lit, accent, fill_lit=LIT_FILL, radius=14):
    shadow = rect(x + 4, y + 5, w, h, rx=radius, fill=INK, opacity=0.18)
    if lit:
        return (shadow + rect(x, y, w, h, rx=radius, fill=fill_lit, stroke=accent, stroke_width=5)
                + rect(x + 5, y + 5, w - 10, h - 10, rx=radius - 4, fill="none", stroke="#ffffff", stroke_width=2))
    return shadow + rect(x, y, w, h, rx=radius, fill="#ffffff", stroke=INK, stroke_width=3)


def tick(x, y, s=1.0, colour="#ffffff"):
    return path("M%s %s l%s %s l%s %s" % (x, y, 6 * s, 6 * s, 11 * s, -12 * s), fill="none", stroke=colour,
                stroke_width=4 * s, stroke_linecap="round", stroke_linejoin="round")


def badge_tick(cx, cy, colour):
    return circle(cx, cy, 11, fill=colour, stroke=INK, stroke_width=2) + tick(cx - 8.5, cy, 0.8)


# ---------------------------------------------------------------- course selection
# Where the game looks for clicks (exclusive bounds) and what it copies from the lit picture.
MODE_BUTTONS = [(22, 20, 166, 52, "DoziVar mode", "lives count, records kept"),
                (22, 98, 166, 52, "Practice", "no lives lost, no records")]
QUIT_BUTTON = (836, 19, 166, 54)
RIDER_CARDS = [(325, 19, 166, 170, "Juno", "Skier", "#e8504a", "#ffe3de"),
               (530, 19, 166, 170, "Tali", "Snowboarder", "#7b4fd6", "#ece3ff")]
COURSE_PANELS = [(110 + 204 * i, 242, 192, 466) for i in range(4)]


def course_preview(c, x, y, w, h):
    """A window onto the course: its sky, a slope and a few of its objects."""
    bg, defs = scenery.background(c, prefix="p%d" % c["key"])
    scene = [bg,
             path("M280 560 L780 720 L780 800 L280 800 Z", fill="#ffffff"),
             scaled(scenery.tree_shape(c), 282, 570 - 176 * 1.5 + 8, 1.5),
             scaled(scenery.rock(c), 480, 634 - 40 * 1.5 + 6, 1.5),
             scaled(scenery.checkpoint(c, passed=False), 640, 685 - 176 * 1.5 + 6, 1.5)]
    inner = el("svg", "".join(scene), x=x, y=y, width=w, height=h, viewBox="300 200 440 560",
               preserveAspectRatio="xMidYMid slice")
    clip_id = "pv%d" % c["key"]
    defs += el("clipPath", rect(x, y, w, h, rx=10), id=clip_id)
    return group(inner, clip_path="url(#%s)" % clip_id) + rect(x, y, w, h, rx=10, fill="none", stroke=INK,
                                                                   stroke_width=2.5), defs


def course_panel(i, lit):
    c = scenery.COURSES[i]
    x, y, w, h = COURSE_PANELS[i]
    cx = x + w / 2
    out = [card(x, y, w, h, lit, c["flag"] if c["key"] != 3 else "#f0a020")]
    preview, defs = course_preview(c, x + 12, y + 14, w - 24, 220)
    out.append(preview)
    out.append(text(cx, y + 268, "Course %d" % c["key"], 15, font=BODY_FONT, fill=shade("#6f8fb0", 0.2)))
    out.append(text(cx, y + 298, c["name"], 19, fill=INK))
    # difficulty: a label and four pips
    level_col = {1: "#3ecf6e", 2: "#3fa0ff", 3: "#ff8a3d", 4: "#d83a5a"}[c["key"]]
    out.append(rect(cx - 50, y + 314, 100, 28, rx=14, fill=level_col, stroke=INK, stroke_width=2))
    out.append(text(cx, y + 334, c["level"], 16, fill="#ffffff"))
    for k in range(4):
        px = cx - 33 + k * 22
        out.append(poly([(px, y + 352), (px + 7, y + 359), (px, y + 366), (px - 7, y + 359)],
                        fill=level_col if k < c["key"] else "#e3e9f0", stroke=INK, stroke_width=1.5))
    words = c["blurb"].split()
    half = (len(words) + 1) // 2
    for n, line_words in enumerate((words[:half], words[half:])):
        out.append(text(cx, y + 392 + n * 19, " ".join(line_words), 15, font=BODY_FONT, fill="#46506e"))
    if lit:
        out.append(rect(cx - 62, y + 418, 124, 36, rx=18, fill=ACCENT, stroke=INK, stroke_width=2.5))
        out.append(text(cx, y + 442, "Ride!", 19, fill="#ffffff"))
    else:
        out.append(rect(cx - 62, y + 418, 124, 36, rx=18, fill="none", stroke="#c6d2e0", stroke_width=2,
                        stroke_dasharray="6 5"))
        out.append(text(cx, y + 442, "Ride!", 19, fill="#c6d2e0"))
    return "".join(out), defs


def level_select(lit):
    body, defs = menu_backdrop("ls")
    for i, (x, y, w, h, label, sub) in enumerate(MODE_BUTTONS):
        body.append(card(x, y, w, h, lit, ACCENT, radius=12))
        body.append(text(x + w / 2, y + 26, label, 19))
        body.append(text(x + w / 2, y + 44, sub, 12.5, font=BODY_FONT, fill="#46506e"))
    x, y, w, h = QUIT_BUTTON
    if lit:
        body.append(rect(x + 4, y + 5, w, h, rx=12, fill=INK, opacity=0.18))
        body.append(rect(x, y, w, h, rx=12, fill="#e83b3b", stroke=INK, stroke_width=3))
        fg = "#ffffff"
    else:
        body.append(card(x, y, w, h, False, INK, radius=12))
        fg = "#d8303a"
    body.append(path("M%s %s l14 14 M%s %s l14 -14" % (x + 36, y + 20, x + 36, y + 34), stroke=fg, stroke_width=4.5,
                     stroke_linecap="round"))
    body.append(text(x + 98, y + 36, "Quit", 24, fill=fg))
    for i, (x, y, w, h, name, role, colour, light) in enumerate(RIDER_CARDS):
        body.append(card(x, y, w, h, lit, colour, fill_lit=light))
        cx = x + w / 2
        if lit:  # a sunburst behind the chosen rider
            for k in range(10):
                body.append(path("M%s %s l%s %s l%s %s Z" % (cx, y + 88, -9 + k * 0, -70, 18, 0), fill=tint(colour, 0.6),
                                 opacity=0.5, transform="rotate(%d %s %s)" % (k * 36, cx, y + 88)))
            body.append(badge_tick(x + w - 10, y + 10, colour))
        body.append(scaled(figures.rider(name.lower()), cx - 36 * 1.1, y + 131 - 112 * 1.1, 1.1))
        body.append(text(cx, y + 153, name, 20, fill=colour if lit else INK))
        body.append(text(cx, y + 167, role, 12.5, font=BODY_FONT, fill="#46506e"))
    # the parts no button covers: the name of the game and the heading over the courses
    body.append(outlined_text(865, 128, "Juno and Tali's", 19, "#ffffff", INK, 5))
    body.append(outlined_text(865, 170, "Grand Descent", 32, ACCENT, INK, 7))
    body.append(outlined_text(512, 226, "Pick a course", 22, "#ffffff", INK, 5))
    for i in range(4):
        panel, more = course_panel(i, lit)
        body.append(panel)
        defs.append(more)
    return "".join(body), "".join(defs)


# ---------------------------------------------------------------- title
def title():
    c = scenery.COURSES[1]
    bg, defs = scenery.background(c, prefix="t")
    slope = 0.402  # the slope falls 0.402 pixels a pixel: about 22 degrees
    angle = 21.9

    def on_slope(x):
        return 300 + (x + 10) * slope

    body = [bg,
            path("M-10 300 L1034 %s L1034 778 L-10 778 Z" % on_slope(1034), fill="#ffffff"),
            path("M-10 330 L1034 %s" % (on_slope(1034) + 30), stroke="#e2f0fb", stroke_width=8),
            scaled(scenery.tree_shape(c), 20, on_slope(76) - 176 * 1.3 + 8, 1.3),
            group(figures.monster(), transform="translate(%s %s) scale(1.6) rotate(%s 84 144)" % (
                300 - 84 * 1.6, 415 - 144 * 1.6, angle * 0.5))]
    rng = Rng(99)  # snow thrown up behind the riders
    for _ in range(46):
        x = rng.uniform(420, 560)
        body.append(circle(x, on_slope(x) - rng.uniform(4, 70) * (x - 400) / 160, rng.uniform(2, 6),
                           fill="#ffffff", stroke="#b8d4ee", stroke_width=1))
    for who, x in (("tali", 580), ("juno", 800)):
        body.append(group(figures.rider(who), transform="translate(%s %s) scale(2.1) rotate(%s 36 112)" % (
            x - 36 * 2.1, on_slope(x) - 112 * 2.1, angle)))
    body.append(scaled(scenery.checkpoint(c, passed=False), 940, on_slope(950) - 176 * 1.2 + 4, 1.2))
    body.append(rect(150, 22, 724, 180, rx=30, fill="#ffffff", opacity=0.55))
    body.append(outlined_text(512, 82, "Juno and Tali's", 46, "#ffffff", INK, 10))
    body.append(outlined_text(512, 176, "Grand Descent", 90, ACCENT, INK, 14))
    body.append(rect(262, 672, 500, 60, rx=30, fill=INK, opacity=0.85))
    body.append(text(512, 712, "Press Space or click to start", 27, fill="#ffffff"))
    return "".join(body), defs


# ---------------------------------------------------------------- help
def mouse_icon(x, y, lit_button=None, arrows=False):
    out = []
    if arrows:
        out.append(path("M%s %s l-16 0 m0 0 l8 -8 m-8 8 l8 8 M%s %s l16 0 m0 0 l-8 -8 m8 8 l-8 8" % (
            x - 24, y + 30, x + 24, y + 30), fill="none", stroke=ACCENT, stroke_width=5, stroke_linecap="round",
            stroke_linejoin="round"))
    out.append(rect(x - 20, y, 40, 60, rx=20, fill="#ffffff", stroke=INK, stroke_width=3))
    for side in ("left", "right"):
        d = ("M%s %s L%s %s L%s %s A20 20 0 0 1 %s %s Z" % (x, y + 24, x - 20, y + 24, x - 20, y + 20, x, y)
             if side == "left" else
             "M%s %s L%s %s L%s %s A20 20 0 0 0 %s %s Z" % (x, y + 24, x + 20, y + 24, x + 20, y + 20, x, y))
        out.append(path(d, fill=ACCENT if side == lit_button else "#e8eef5", stroke=INK, stroke_width=2.5))
    return "".join(out)


def key_icon(x, y, label):
    w = 30 + 14 * len(label)
    return (rect(x - w / 2, y + 4, w, 48, rx=9, fill=shade("#e8eef5", 0.3), stroke=INK, stroke_width=3)
            + rect(x - w / 2, y, w, 46, rx=9, fill="#ffffff", stroke=INK, stroke_width=3)
            + text(x, y + 31, label, 20))


def help_page():
    body, defs = menu_backdrop("hp")
    c = scenery.COURSES[0]
    body.append(outlined_text(512, 78, "How to ride", 52, ACCENT, INK, 10))
    body.append(card(40, 112, 452, 560, False, INK, radius=20))
    body.append(card(532, 112, 452, 560, False, INK, radius=20))
    body.append(text(266, 160, "Controls", 30))
    body.append(text(758, 160, "The goal", 30))

    def row(x, y, lines, size=19):
        out = []
        for n, s in enumerate(lines):
            out.append(text(x, y + n * 24, s, size, font=BODY_FONT, anchor="start", fill=INK if n == 0 else "#46506e"))
        return "".join(out)

    rows = [(mouse_icon(110, 190, arrows=True), ["Mouse, Left and Right keys", "or the pad's stick: lean."]),
            (mouse_icon(110, 280, lit_button="left"), ["Left button, Up or pad A: jump.", "Land along the slope!"]),
            (mouse_icon(110, 370, lit_button="right"), ["Right button, Down or pad B,", "held: tuck, keep your speed."]),
            (key_icon(110, 470, "P"), ["P or Start pauses the run;", "press it again to go on."]),
            (key_icon(110, 560, "Esc"), ["Esc or Back leaves the run", "and goes back to the title."])]
    for n, (icon, lines) in enumerate(rows):
        y = [220, 308, 398, 492, 582][n]
        body.append(icon)
        body.append(row(180, y, lines))
    goal = [(scaled(scenery.checkpoint(c, passed=True), 584, 180, 0.5), ["Pass the checkpoints", "to finish the course."]),
            (scaled(scenery.rock(c), 580, 282, 0.95), ["Avoid rocks: hitting one", "is a crash."]),
            (scaled(scenery.bush(c), 578, 350, 0.9), ["Bushes and trees", "slow you down."]),
            (scaled(figures.monster(), 556, 420, 0.55), ["Outrun the monster!", "It catches the slow."])]
    for n, (icon, lines) in enumerate(goal):
        y = [220, 302, 378, 460][n]
        body.append(icon)
        body.append(row(670, y, lines))
    body.append(path("M560 528 L956 528", stroke="#c6d2e0", stroke_width=2))
    body.append(text(572, 566, "DoziVar mode", 20, anchor="start", fill=ACCENT))
    body.append(row(572, 590, ["Lives count and your records are kept."], 17))
    body.append(text(572, 626, "Practice", 20, anchor="start", fill="#3fa0ff"))
    body.append(row(572, 650, ["No lives lost, no records."], 17))
    body.append(rect(92, 692, 840, 48, rx=24, fill=INK, opacity=0.85))
    body.append(text(512, 724, "F2 records, F3 options and keys, G ghosts on or off.  F1, Esc, Space, Enter, a click: back",
                     19, font=BODY_FONT, fill="#ffffff"))
    return "".join(body), "".join(defs)
