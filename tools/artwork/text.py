"""Small captions, drawn eight times larger and scaled down with a slightly narrower width:
at 6-pixel capitals this keeps the spacing even and lets long labels such as ENVMOD stay within
the pitch of the knobs they name. The capitals' top and bottom fall on whole pixel rows."""

from PIL import Image, ImageDraw

import style

SUPERSAMPLE = 8
CAP_HEIGHT_PER_EM = 0.729  # DejaVu Sans capitals
CONDENSE = 0.78
TRACKING = 0.3


class Face:
    def __init__(self, path, cap_pixels, condense=CONDENSE, tracking=TRACKING):
        self.cap_pixels = cap_pixels
        self.condense = condense
        self.tracking = tracking
        self.font = style.font(path, round(cap_pixels / CAP_HEIGHT_PER_EM * SUPERSAMPLE))
        self.cap_top = self.font.getbbox("H")[1]

    def big_width(self, text):
        return self.font.getlength(text) + self.tracking * SUPERSAMPLE * (len(text) - 1)

    def width(self, text):
        return self.big_width(text) * self.condense / SUPERSAMPLE

    def mask(self, text):
        s = SUPERSAMPLE
        height = self.cap_pixels + 4
        big = Image.new("L", (int(self.big_width(text)) + 2 * s, height * s), 0)
        draw = ImageDraw.Draw(big)
        x = 0.0
        for ch in text:
            draw.text((round(x), s - self.cap_top), ch, font=self.font, fill=255)
            x += self.font.getlength(ch) + self.tracking * s
        width = max(1, round(big.width * self.condense / s))
        return big.resize((width, height), Image.BOX)


def draw_text(image, left, cap_top, text, face, colour):
    """Draws text with the top of its capitals on row cap_top; returns its width in pixels."""
    mask = face.mask(text)
    image.paste(Image.new("RGB", mask.size, colour), (round(left), cap_top - 1), mask)
    return face.width(text)


def draw_centred(image, centre_x, cap_top, text, face, colour):
    draw_text(image, round(centre_x - face.width(text) / 2), cap_top, text, face, colour)
