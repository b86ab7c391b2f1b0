"""A picture of the whole window as the editor will draw it, with every control at the values 0,
0.5 and 1, and once more with the about picture shown, so that the artwork can be judged before
the editor exists. Frames and states are chosen with the editor's formulas, in single precision."""

import struct

from PIL import Image, ImageChops, ImageDraw

import layout
import meter
import style

FRAME_COUNT = 33
GRID = 6
VALUES = (0.0, 0.5, 1.0)
CAPTION_HEIGHT = 16


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def knob_frame(value, step):
    step = f32(step)
    k = int(f32(f32(f32((FRAME_COUNT - 1) / step) + f32(0.99)) * f32(value)))
    return int(f32(k * step))


def switch_state(value, states):
    return int(f32(f32(states - 0.01) * f32(value)))


def meter_level(value):
    return int(f32(f32(6.99) * f32(value)))


def _blit(window, bitmap, rect, source, transparent):
    """Copies the rectangle's size from the bitmap at source into the window at the rectangle,
    leaving out magenta pixels when transparent."""
    left, top, right, bottom = rect
    piece = bitmap.crop((source[0], source[1], source[0] + right - left, source[1] + bottom - top))
    if transparent:
        difference = ImageChops.difference(piece, Image.new("RGB", piece.size, style.MAGENTA))
        red, green, blue = difference.split()
        opaque = ImageChops.lighter(ImageChops.lighter(red, green), blue).point(lambda v: 255 if v else 0)
        window.paste(piece, (left, top), opaque)
    else:
        window.paste(piece, (left, top))


def draw_window(bitmaps, value, show_about=False):
    window = bitmaps[128].copy()
    for control in layout.CONTROLS:
        bitmap = bitmaps[control.bitmap]
        left, top, right, bottom = control.rect
        if control.kind == "knob":
            frame = knob_frame(value, control.step)
            width = bitmap.width // GRID
            height = layout.KNOB_SIZES[control.bitmap][1]
            source = (width * (frame % GRID), control.image_offset + height * (frame // GRID))
            _blit(window, bitmap, control.rect, source, True)
        elif control.kind == "switch":
            state = switch_state(value, control.states)
            _blit(window, bitmap, control.rect, (0, state * (bitmap.height // control.states)), False)
        elif control.kind == "meter":
            level = meter_level(value)
            lit = meter.LIT_HEIGHTS[level - 1] if level > 0 else 0
            split = bottom - lit
            _blit(window, bitmap, (left, top, right, split), (0, 0), False)
            if lit:
                _blit(window, bitmap, (left, split, right, bottom), (0, bitmap.height - lit), False)
    if show_about:
        about = bitmaps[144]
        window.paste(about, layout.ABOUT_PICTURE_ORIGIN)
    return window


def draw_contact_sheet(bitmaps):
    """bitmaps: id -> RGB image decoded from the written files."""
    panels = [(f"all controls at {value:g}", draw_window(bitmaps, value)) for value in VALUES]
    panels.append(("about picture shown (controls at 0.5)", draw_window(bitmaps, 0.5, show_about=True)))
    width = bitmaps[128].width
    height = bitmaps[128].height
    sheet = Image.new("RGB", (width, len(panels) * (height + CAPTION_HEIGHT)), (40, 40, 44))
    draw = ImageDraw.Draw(sheet)
    caption = style.font(style.SANS, 10)
    for i, (title, window) in enumerate(panels):
        y = i * (height + CAPTION_HEIGHT)
        draw.text((6, y + 2), title, font=caption, fill=(220, 220, 224))
        sheet.paste(window, (0, y + CAPTION_HEIGHT))
    return sheet
