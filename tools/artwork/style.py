"""Colours and fonts shared by every bitmap, so that the panel, the knobs and the lamps agree."""

from PIL import ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu/"
SANS = FONT_DIR + "DejaVuSans.ttf"
SANS_BOLD = FONT_DIR + "DejaVuSans-Bold.ttf"

MAGENTA = (255, 0, 255)

PANEL_TOP = (19, 28, 51)
PANEL_BOTTOM = (13, 20, 38)
STRIP = (31, 46, 80)
STRIP_EDGE_LIGHT = (64, 88, 134)
STRIP_EDGE_DARK = (8, 12, 24)
GROOVE_DARK = (14, 21, 39)
GROOVE_LIGHT = (47, 66, 104)

LABEL = (212, 222, 242)
TITLE = (255, 196, 72)
CAPTION = (150, 168, 204)
MARK = (118, 140, 184)

KNOB_COLOURS = {
    "orange": (236, 124, 32),
    "yellow": (238, 196, 44),
    "red": (214, 52, 44),
    "grey": (150, 156, 168),
    "green": (72, 184, 92),
    "pale blue": (156, 202, 238),
    "blue": (52, 108, 214),
}

LAMP_RED = (255, 64, 48)
LAMP_GREEN = (64, 236, 104)
LAMP_AMBER = (255, 186, 52)
LAMP_CYAN = (92, 214, 255)



def font(path, size):
    return ImageFont.truetype(path, size)


def mix(a, b, t):
    """The colour t of the way from a to b."""
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def scale(colour, factor):
    return tuple(max(0, min(255, int(round(c * factor)))) for c in colour)
