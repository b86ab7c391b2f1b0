"""Level meter bars, 9 x 34, with the unlit bar above the lit one in a 9 x 68 bitmap.
Counted from the bottom the bar is: border row, dark row, then six segments of four lit rows and
one dark row, and at the top one more dark row and the border. So the lit heights 7, 12, 17, 22,
27 and 34 each end exactly at a segment boundary: level 1 shows the border and the first segment
with the dark row above it, level 6 the whole bar."""

from PIL import Image, ImageDraw

import style

WIDTH = 9
BAR_HEIGHT = 34
LIT_HEIGHTS = (7, 12, 17, 22, 27, 34)
SEGMENT_COLOURS = ((66, 226, 96), (66, 226, 96), (66, 226, 96), (66, 226, 96),
                   (255, 168, 40), (255, 56, 44))
FRAME = (6, 9, 18)
DARK = (14, 18, 30)


def segment_rows(segment):
    """Rows (from the top of the bar) of the four lit rows of segment 0..5, counted from the bottom."""
    lowest = BAR_HEIGHT - 3 - 5 * segment  # bottom border, dark row
    return range(lowest - 3, lowest + 1)


def bar(lit):
    image = Image.new("RGB", (WIDTH, BAR_HEIGHT), DARK)
    draw = ImageDraw.Draw(image)
    draw.rectangle((0, 0, WIDTH - 1, BAR_HEIGHT - 1), outline=FRAME)
    for segment, colour in enumerate(SEGMENT_COLOURS):
        rows = segment_rows(segment)
        if lit:
            top_colour = style.mix(colour, (255, 255, 255), 0.45)
            body = colour
            edge = style.scale(colour, 0.72)
        else:
            top_colour = style.mix(DARK, colour, 0.34)
            body = style.mix(DARK, colour, 0.26)
            edge = style.mix(DARK, colour, 0.18)
        for i, y in enumerate(rows):
            fill = top_colour if i == 0 else body
            draw.line((2, y, WIDTH - 3, y), fill=fill)
            draw.point((2, y), fill=edge)
            draw.point((WIDTH - 3, y), fill=edge)
    return image


def meter_bitmap():
    image = Image.new("RGB", (WIDTH, 2 * BAR_HEIGHT))
    image.paste(bar(False), (0, 0))
    image.paste(bar(True), (0, BAR_HEIGHT))
    return image
