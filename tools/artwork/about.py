"""The about picture (364 x 184), shown over the panel when the logo is clicked."""

import os
import re

from PIL import Image, ImageDraw

import logo
import style
import text

WIDTH, HEIGHT = 364, 184
SUPERSAMPLE = 4
PROJECT_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "CMakeLists.txt")


def project_version():
    """The release's version, as the CMake project states it."""
    with open(PROJECT_FILE, encoding="utf-8") as f:
        found = re.search(r"^project\(Gorak VERSION (\d+\.\d+\.\d+)[ )]", f.read(), re.MULTILINE)
    if not found:
        raise RuntimeError(f"{PROJECT_FILE} states no version in project(Gorak VERSION ...)")
    return found.group(1)


def _frame(size):
    s = SUPERSAMPLE
    big = (size[0] * s, size[1] * s)
    ramp = Image.linear_gradient("L").resize(big, Image.BILINEAR)
    image = Image.composite(Image.new("RGB", big, (12, 18, 34)), Image.new("RGB", big, (34, 50, 88)), ramp)
    mask = Image.new("L", big, 0)
    draw = ImageDraw.Draw(mask)
    draw.rectangle((0, 0, big[0] - 1, big[1] - 1), fill=255)
    draw.rectangle((2 * s, 2 * s, big[0] - 2 * s - 1, big[1] - 2 * s - 1), fill=0)
    image.paste(Image.new("RGB", big, style.STRIP_EDGE_LIGHT), (0, 0), mask)
    edge = Image.new("L", big, 0)
    ImageDraw.Draw(edge).rectangle((0, 0, big[0] - 1, big[1] - 1), outline=255, width=s)
    image.paste(Image.new("RGB", big, style.STRIP_EDGE_DARK), (0, 0), edge)
    return image.resize(size, Image.LANCZOS)


def _rule(image, left, right, y):
    """A thin amber line that fades out to the right."""
    width = right - left
    ramp = Image.linear_gradient("L").rotate(90, expand=True).resize((width, 1), Image.BILINEAR)
    fade = ramp.point(lambda v: v * 200 // 255)
    image.paste(Image.new("RGB", (width, 1), style.TITLE), (left, y), fade)


def draw_about(version=None):
    image = _frame((WIDTH, HEIGHT))
    draw = ImageDraw.Draw(image)
    logo.paste_emblem(image, (26, 24), 76, 10.0)
    draw.text((118, 14), "Gorak", font=style.font(style.SANS_BOLD, 44), fill=(240, 244, 252))
    text.draw_text(image, 121, 72, "MONOPHONIC SYNTHESIZER", text.Face(style.SANS, 7, condense=1.0, tracking=1.2),
                   style.TITLE)
    draw.text((120, 86), f"Version {version or project_version()}", font=style.font(style.SANS, 11),
              fill=style.LABEL)
    _rule(image, 22, 342, 122)
    small = style.font(style.SANS, 9)
    draw.text((22, 132), "Sound, code and artwork by the Gorak developers.", font=small, fill=style.LABEL)
    draw.text((22, 146), "VST is a trademark of Steinberg Media Technologies GmbH.", font=small,
              fill=style.CAPTION)
    hint = "click to close"
    width = small.getlength(hint)
    draw.text((round(WIDTH - 22 - width), 164), hint, font=small, fill=style.MARK)
    return image
