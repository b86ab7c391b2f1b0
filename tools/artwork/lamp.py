"""Lamp switches, drawn opaquely: each state image carries the panel colour around its lamp.
The three-state lamps (16 x 9) are a small lens, dark, red or green; the two-state push lamps
(17 x 11) are a button, dark or lit. Every kind of lamp is off in the same dark face, so that
off reads as off at a glance beside any other lamp."""

from PIL import Image, ImageChops, ImageDraw, ImageFilter

import style

SUPERSAMPLE = 8


def _rounded(size, box, radius, fill):
    """A supersampled mask of the rounded box (left, top, right, bottom; right and bottom
    exclusive, in pixels of the final image)."""
    s = SUPERSAMPLE
    mask = Image.new("L", (size[0] * s, size[1] * s), 0)
    left, top, right, bottom = box
    ImageDraw.Draw(mask).rounded_rectangle((left * s, top * s, right * s - 1, bottom * s - 1), radius * s,
                                           fill=fill)
    return mask


def _vertical_blend(size, top, bottom):
    s = SUPERSAMPLE
    ramp = Image.linear_gradient("L").resize((size[0] * s, size[1] * s), Image.BILINEAR)
    return Image.composite(Image.new("RGB", ramp.size, bottom), Image.new("RGB", ramp.size, top), ramp)


# The face of every lamp that is off, top to bottom, and the strength of its shine (of 255).
OFF_FACE = ((66, 72, 88), (30, 34, 44))
OFF_SHINE = 50


def _finish(image, size):
    return image.resize(size, Image.BOX)


def lens_image(size, lens_box, colour, lit, surface):
    """One state of a three-state lamp: bezel, lens, and for a lit lens a glow on the bezel."""
    s = SUPERSAMPLE
    big = (size[0] * s, size[1] * s)
    image = Image.new("RGB", big, surface)
    left, top, right, bottom = lens_box
    bezel_box = (left - 1, top - 1, right + 1, bottom + 1)
    if lit:
        # The glow fades out before the image's edge, so that the opaque lamp shows no rectangle.
        glow = _rounded(size, bezel_box, 2.5, 255).filter(ImageFilter.GaussianBlur(0.8 * s))
        inside = _rounded(size, (1, 0, size[0] - 1, size[1]), 0, 255)
        glow = ImageChops.multiply(glow, inside)
        image = Image.composite(Image.new("RGB", big, colour), image, glow.point(lambda a: a * 80 // 255))
    image = Image.composite(Image.new("RGB", big, style.STRIP_EDGE_DARK), image,
                            _rounded(size, bezel_box, 2.5, 255))
    if lit:
        face = _vertical_blend(size, style.mix(colour, (255, 255, 255), 0.42), style.scale(colour, 0.8))
    else:
        face = _vertical_blend(size, *OFF_FACE)
    image = Image.composite(face, image, _rounded(size, lens_box, 1.6, 255))
    shine = _rounded(size, (left + 1.2, top + 0.6, right - 1.2, top + 1.6), 0.5, 255)
    image = Image.composite(Image.new("RGB", big, (255, 255, 255)), image,
                            shine.point(lambda a: a * (120 if lit else OFF_SHINE) // 255))
    return _finish(image, size)


def button_image(size, face_box, colour, lit, surface):
    """One state of a push lamp: a raised button whose face is dark or glows."""
    s = SUPERSAMPLE
    big = (size[0] * s, size[1] * s)
    image = Image.new("RGB", big, surface)
    left, top, right, bottom = face_box
    shadow = _rounded(size, (left - 0.6, top - 0.2, right + 0.6, bottom + 0.9), 2.4, 255)
    image = Image.composite(Image.new("RGB", big, style.STRIP_EDGE_DARK), image, shadow)
    if lit:
        face = _vertical_blend(size, style.mix(colour, (255, 255, 255), 0.6), style.scale(colour, 0.82))
    else:
        face = _vertical_blend(size, *OFF_FACE)
    image = Image.composite(face, image, _rounded(size, face_box, 1.8, 255))
    shine = _rounded(size, (left + 1, top + 0.7, right - 1, top + 1.9), 0.6, 255)
    image = Image.composite(Image.new("RGB", big, (255, 255, 255)), image,
                            shine.point(lambda a: a * (150 if lit else OFF_SHINE) // 255))
    return _finish(image, size)


def stack(images):
    width = images[0].width
    height = sum(im.height for im in images)
    out = Image.new("RGB", (width, height))
    y = 0
    for im in images:
        out.paste(im, (0, y))
        y += im.height
    return out


THREE_STATE_LENS = (2, 1, 14, 8)


def three_state_lamp(surface):
    """Dark, red, green, stacked top to bottom."""
    size = (16, 9)
    return stack([lens_image(size, THREE_STATE_LENS, None, False, surface),
                  lens_image(size, THREE_STATE_LENS, style.LAMP_RED, True, surface),
                  lens_image(size, THREE_STATE_LENS, style.LAMP_GREEN, True, surface)])


def push_lamp(face_box, colour, surface):
    """Dark, lit, stacked top to bottom."""
    size = (17, 11)
    return stack([button_image(size, face_box, colour, False, surface),
                  button_image(size, face_box, colour, True, surface)])


# The filter-type lamp is partly covered by the cutoff-velocity lamp added after it (its two right
# columns), so its button keeps clear of them.
FILTER_TYPE_FACE = (0.6, 1.0, 13.9, 9.0)
PAN_MODE_FACE = (1.85, 1.0, 15.15, 9.0)
