"""The small signs of the three oscillator shapes printed around the first wave knob: the split
ramp where the knob starts (lower left), the sawtooth in the middle (above the knob, in the three
rows its image leaves free) and the narrow pulse at the end (lower right). Each is a polyline of
whole pixels so that it stays crisp at this size."""

from PIL import ImageDraw

import layout
import style

SPLIT_RAMP = ((0, 3), (5, 0), (5, 3), (10, 6), (10, 3), (11, 3))
SAWTOOTH = ((0, 2), (4, 0), (4, 2), (8, 0), (8, 2), (12, 0), (12, 2))
NARROW_PULSE = ((0, 6), (1, 6), (1, 0), (3, 0), (3, 6), (6, 6), (6, 0), (8, 0), (8, 6), (9, 6))


def _draw_sign(draw, origin, points, colour):
    ox, oy = origin
    draw.line([(ox + x, oy + y) for x, y in points], fill=colour, width=1)


def draw_signs(image):
    draw = ImageDraw.Draw(image)
    wave = layout.control("WAVE1").rect
    left, top, right, _ = wave
    centre = round((left + right) / 2)
    _draw_sign(draw, (centre - 6, top - 3), SAWTOOTH, style.LABEL)
    _draw_sign(draw, (left - 13, top + 25), SPLIT_RAMP, style.LABEL)
    _draw_sign(draw, (right + 1, top + 25), NARROW_PULSE, style.LABEL)
