"""The product mark: a letter G drawn as a knob's travel, a 270-degree arc with its pointer
turned to the right, in amber."""

import math

from PIL import Image, ImageDraw


SUPERSAMPLE = 8


def emblem_mask(size, stroke):
    """The mark as an alpha mask of size x size pixels."""
    s = SUPERSAMPLE
    big = size * s
    mask = Image.new("L", (big, big), 0)
    draw = ImageDraw.Draw(mask)
    w = stroke * s
    pad = w / 2 + s
    box = (pad, pad, big - pad, big - pad)
    # PIL measures angles clockwise from three o'clock: leave the upper right open.
    draw.arc(box, start=0, end=300, fill=255, width=int(w))
    centre = big / 2
    radius = (big - 2 * pad) / 2
    for angle in (0, 300):
        a = math.radians(angle)
        x = centre + math.cos(a) * (radius - w / 2)
        y = centre + math.sin(a) * (radius - w / 2)
        draw.ellipse((x - w / 2, y - w / 2, x + w / 2, y + w / 2), fill=255)
    bar_top = centre - w / 2
    draw.rectangle((centre, bar_top, big - pad, bar_top + w), fill=255)
    draw.ellipse((centre - w / 2, bar_top, centre + w / 2, bar_top + w), fill=255)
    return mask.resize((size, size), Image.LANCZOS)


def emblem_colours(size, top=(255, 214, 96), bottom=(236, 124, 32)):
    ramp = Image.linear_gradient("L").resize((size, size), Image.BILINEAR)
    return Image.composite(Image.new("RGB", (size, size), bottom), Image.new("RGB", (size, size), top), ramp)


def paste_emblem(image, origin, size, stroke):
    image.paste(emblem_colours(size), origin, emblem_mask(size, stroke))
