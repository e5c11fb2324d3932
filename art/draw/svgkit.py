"""Small helpers for writing SVG by hand: every picture of the game is built from these."""

# The two faces of the game, also used for lettering inside pictures (pinned by fonts.conf).
HEAD_FONT = "Comfortaa"   # bold: titles, buttons, headlines (ANKLE_HG_TTF)
BODY_FONT = "Lato"        # bold: body text (ANKLE_LG_TTF)

INK = "#1b2138"           # outline colour of every sprite


def fmt(v):
    if isinstance(v, float):
        s = ("%.2f" % v).rstrip("0").rstrip(".")
        return "0" if s == "-0" else s
    return str(v)


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        out.append('%s="%s"' % (k, fmt(v)))
    return " ".join(out)


def el(tag, body=None, **kw):
    a = attrs(**kw)
    if body is None:
        return "<%s %s/>" % (tag, a)
    return "<%s %s>%s</%s>" % (tag, a, body, tag)


def path(d, **kw):
    return el("path", d=d, **kw)


def circle(cx, cy, r, **kw):
    return el("circle", cx=cx, cy=cy, r=r, **kw)


def ellipse(cx, cy, rx, ry, **kw):
    return el("ellipse", cx=cx, cy=cy, rx=rx, ry=ry, **kw)


def rect(x, y, w, h, **kw):
    return el("rect", x=x, y=y, width=w, height=h, **kw)


def line(x1, y1, x2, y2, **kw):
    return el("line", x1=x1, y1=y1, x2=x2, y2=y2, **kw)


def poly(points, **kw):
    return el("polygon", points=" ".join("%s,%s" % (fmt(x), fmt(y)) for x, y in points), **kw)


def polyline(points, **kw):
    return el("polyline", points=" ".join("%s,%s" % (fmt(x), fmt(y)) for x, y in points), **kw)


def group(*children, **kw):
    return el("g", "".join(children), **kw)


def xml_escape(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def text(x, y, s, size, font=HEAD_FONT, fill=INK, anchor="middle", weight="bold", **kw):
    """y is the baseline, as in SVG."""
    return el("text", xml_escape(s), x=x, y=y, font_family=font, font_size=size,
              font_weight=weight, fill=fill, text_anchor=anchor, **kw)


def outlined_text(x, y, s, size, fill, outline, width, font=HEAD_FONT, anchor="middle"):
    """Lettering with a solid outline behind it (stroke drawn first so the face stays full)."""
    return (text(x, y, s, size, font=font, fill=outline, anchor=anchor, stroke=outline,
                 stroke_width=width, stroke_linejoin="round")
            + text(x, y, s, size, font=font, fill=fill, anchor=anchor))


def linear(id_, stops, x1=0, y1=0, x2=0, y2=1):
    body = "".join(el("stop", offset=o, stop_color=c) for o, c in stops)
    return el("linearGradient", body, id=id_, x1=x1, y1=y1, x2=x2, y2=y2)


def radial(id_, stops, cx=0.5, cy=0.5, r=0.5):
    body = "".join(el("stop", offset=o, stop_color=c, stop_opacity=op) for o, c, op in stops)
    return el("radialGradient", body, id=id_, cx=cx, cy=cy, r=r)


def document(w, h, body, defs=""):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
            '<defs>%s</defs>%s</svg>\n' % (w, h, w, h, defs, body))


def mix(a, b, t):
    """Colour between a and b (hex strings), t from 0 (a) to 1 (b)."""
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join("%02x" % round(x + (y - x) * t) for x, y in zip(ca, cb))


def shade(c, t):
    return mix(c, "#000000", t)


def tint(c, t):
    return mix(c, "#ffffff", t)


class Rng:
    """A tiny fixed generator, so scattered stars and flakes are the same on every build."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 4294967296.0

    def uniform(self, a, b):
        return a + (b - a) * self.next()
