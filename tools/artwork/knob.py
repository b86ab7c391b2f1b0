"""Filmstrip knobs: 33 frames in a 6 x 6 grid, row by row, the pointer turning clockwise from
135 degrees left of straight up (frame 0) through straight up (frame 16) to 135 degrees right
(frame 32). Each knob is drawn eight times larger and scaled down, then laid onto the panel colour
where it is opaque enough and onto magenta elsewhere, so that the transparent blit leaves no pink
fringe."""

import math

from PIL import Image, ImageChops, ImageDraw, ImageFilter

import style

FRAME_COUNT = 33
GRID = 6
SUPERSAMPLE = 8
OPAQUE_THRESHOLD = 96  # alpha (of 255) from which a pixel belongs to the knob
SWEEP_DEGREES = 270.0

SMALL = {"radius": 9.6, "centre": (12.0, 12.0), "pointer_width": 1.7}
LARGE = {"radius": 14.4, "centre": (18.0, 19.2), "pointer_width": 2.3}


def pointer_angle(frame):
    """Degrees clockwise from straight up."""
    return -SWEEP_DEGREES / 2 + SWEEP_DEGREES * frame / (FRAME_COUNT - 1)


def _disc(size, centre, radius, blur=0.0):
    """A supersampled disc as an alpha mask."""
    mask = Image.new("L", size, 0)
    cx, cy = centre
    ImageDraw.Draw(mask).ellipse((cx - radius, cy - radius, cx + radius, cy + radius), fill=255)
    if blur:
        mask = mask.filter(ImageFilter.GaussianBlur(blur))
    return mask


def _lit_cap(size, centre, radius, body):
    """The cap shaded as if lit from the upper left: a radial blend from a light spot through the
    body colour to a darker edge."""
    cx, cy = centre
    light = style.mix(body, (255, 255, 255), 0.5)
    dark = style.scale(body, 0.5)
    span = int(radius * 3.0)
    gradient = Image.radial_gradient("L").resize((span, span), Image.BICUBIC)
    distance = Image.new("L", size, 255)
    distance.paste(gradient, (int(cx - radius * 0.4 - span / 2), int(cy - radius * 0.5 - span / 2)))
    near = distance.point(lambda d: min(255, d * 3))
    far = distance.point(lambda d: max(0, min(255, (d - 85) * 255 // 130)))
    cap = Image.composite(Image.new("RGB", size, body), Image.new("RGB", size, light), near)
    return Image.composite(Image.new("RGB", size, dark), cap, far)


def knob_face(size, centre, radius, body, surface):
    """Everything that does not turn: shadow, rim, shaded cap and its bevel. Returns (rgb, alpha)
    at the supersampled size."""
    s = SUPERSAMPLE
    r = radius * s
    c = (centre[0] * s, centre[1] * s)
    shadow = _disc(size, (c[0], c[1] + 0.9 * s), r + 0.6 * s, blur=0.9 * s)
    rim = _disc(size, c, r)
    cap = _disc(size, c, r - 1.05 * s)
    bevel = _disc(size, c, r - 1.9 * s)

    image = Image.new("RGB", size, surface)
    image = Image.composite(Image.new("RGB", size, (0, 0, 0)), image,
                            shadow.point(lambda a: a * 150 // 255))
    image = Image.composite(Image.new("RGB", size, style.scale(body, 0.22)), image, rim)
    image = Image.composite(Image.new("RGB", size, style.mix(body, (255, 255, 255), 0.35)), image, cap)
    face = _lit_cap(size, c, r - 1.9 * s, body)
    image = Image.composite(face, image, bevel)
    alpha = ImageChops.lighter(rim, shadow.point(lambda a: a * 150 // 255))
    return image, alpha


def pointer_colour(body):
    luminance = 0.299 * body[0] + 0.587 * body[1] + 0.114 * body[2]
    return (24, 20, 18) if luminance > 110 else (250, 250, 246)


def draw_pointer(image, centre, radius, width, angle, colour):
    s = SUPERSAMPLE
    draw = ImageDraw.Draw(image)
    a = math.radians(angle)
    dx, dy = math.sin(a), -math.cos(a)
    cx, cy = centre[0] * s, centre[1] * s
    inner, outer = radius * 0.28 * s, (radius - 2.4) * s
    start = (cx + dx * inner, cy + dy * inner)
    end = (cx + dx * outer, cy + dy * outer)
    w = width * s
    draw.line((start, end), fill=colour, width=int(w))
    for x, y in (start, end):
        draw.ellipse((x - w / 2, y - w / 2, x + w / 2, y + w / 2), fill=colour)


def render_frame(frame_size, geometry, body, surface, frame):
    s = SUPERSAMPLE
    big = (frame_size[0] * s, frame_size[1] * s)
    image, alpha = knob_face(big, geometry["centre"], geometry["radius"], body, surface)
    draw_pointer(image, geometry["centre"], geometry["radius"], geometry["pointer_width"],
                 pointer_angle(frame), pointer_colour(body))
    image = image.resize(frame_size, Image.LANCZOS)
    alpha = alpha.resize(frame_size, Image.LANCZOS)
    keep = alpha.point(lambda a: 255 if a >= OPAQUE_THRESHOLD else 0)
    return Image.composite(image, Image.new("RGB", frame_size, style.MAGENTA), keep)


def render_strip(frame_size, body, surface):
    """The whole strip: frames 0..32 in a 6 x 6 grid, the three unused cells magenta."""
    geometry = SMALL if frame_size[1] < 30 else LARGE
    width, height = frame_size
    strip = Image.new("RGB", (width * GRID, height * GRID), style.MAGENTA)
    for frame in range(FRAME_COUNT):
        cell = render_frame(frame_size, geometry, body, surface, frame)
        strip.paste(cell, ((frame % GRID) * width, (frame // GRID) * height))
    return strip
