"""The game's icon: Juno and Tali riding down a snowy slope, drawn from their sprites' own art.
256 x 256 units; the same drawing makes the scalable icon and every PNG size."""
from figures import rider
from svgkit import INK, group, linear, path, rect

SIZE = 256


def icon():
    defs = (linear("iconSky", [(0, "#2d6fc4"), (1, "#9fd3f5")])
            + linear("iconSnow", [(0, "#ffffff"), (1, "#d6e6f5")]))
    body = group(
        rect(8, 8, 240, 240, rx=44, fill="url(#iconSky)", stroke=INK, stroke_width=6),
        # the slope falls from upper left to lower right, as the course does
        path("M11 150 L245 214 L245 204 Q245 245 204 245 L52 245 Q11 245 11 204 Z",
             fill="url(#iconSnow)", stroke=INK, stroke_width=4, stroke_linejoin="round"),
        group(rider("tali"), transform="translate(34 62) scale(1.15) rotate(15 36 112)"),
        group(rider("juno"), transform="translate(120 70) scale(1.35) rotate(15 36 112)"),
    )
    return body, defs
