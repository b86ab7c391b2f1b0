"""Dots printed on the panel just outside each knob: the two ends of its travel, the centre of
the bipolar tune and pan knobs, and every shown position of the stepped knobs, at the angles of
the knob frames that show them."""

import math

from PIL import Image, ImageDraw

import knob
import layout
import style

SUPERSAMPLE = 4
DOT_RADIUS = 0.75
GAP = 2.4  # from the knob's edge to the dot's centre, in pixels

CENTRE_MARKED = ("TUNE", "PAN")
STEPPED_FRAMES = {layout.STEP_OCTAVE: (0, 8, 16, 24, 32),
                  layout.STEP_TEMPO: (0, 4, 9, 13, 18, 22, 27, 32)}


def marked_frames(control):
    if control.step in STEPPED_FRAMES:
        return STEPPED_FRAMES[control.step]
    if any(control.name.startswith(prefix) for prefix in CENTRE_MARKED):
        return (0, 16, 32)
    return (0, 32)


def draw_scales(image):
    s = SUPERSAMPLE
    mask = Image.new("L", (image.width * s, image.height * s), 0)
    draw = ImageDraw.Draw(mask)
    for control in layout.CONTROLS:
        if control.kind != "knob":
            continue
        size = layout.KNOB_SIZES[control.bitmap]
        geometry = knob.SMALL if size[1] < 30 else knob.LARGE
        cx = control.rect[0] + geometry["centre"][0]
        cy = control.rect[1] - control.image_offset + geometry["centre"][1]
        distance = geometry["radius"] + GAP
        for frame in marked_frames(control):
            a = math.radians(knob.pointer_angle(frame))
            x = (cx + math.sin(a) * distance) * s
            y = (cy - math.cos(a) * distance) * s
            r = DOT_RADIUS * s
            draw.ellipse((x - r, y - r, x + r, y + r), fill=255)
    mask = mask.resize(image.size, Image.LANCZOS)
    image.paste(Image.new("RGB", image.size, style.MARK), (0, 0), mask)
