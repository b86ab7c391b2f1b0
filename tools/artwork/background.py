"""The window background (720 x 201): the panel, the two section strips, the right-hand column
with its boxes and the logo, and every printed label, each placed from the control it names."""

from PIL import Image, ImageDraw

import knob_scales
import layout
import logo
import style
import text
import waveform_signs

WIDTH, HEIGHT = 720, 201
SUPERSAMPLE = 4

# A strip runs from 9 rows above its section's base line (the labels) to 79 rows below it (a row
# below the lowest lamp), so the two strips are identical and share their outline at row 101.
STRIP_LEFT, STRIP_RIGHT = 4, 581
STRIP_ABOVE, STRIP_BELOW = 9, 80
OSC_BLOCK_RIGHT = 205
COLUMN_LEFT, COLUMN_RIGHT = 589, 716
LOGO_PLATE = (COLUMN_LEFT, 12, COLUMN_RIGHT, 49)
COLUMN_BOXES = ((COLUMN_LEFT, 53, COLUMN_RIGHT, 101),
                (COLUMN_LEFT, 105, COLUMN_RIGHT, 146),
                (COLUMN_LEFT, 150, COLUMN_RIGHT, 191))
METER_WELL = (671, 64, 690, 99)  # inclusive: one dark pixel around the two meters

# Capital tops, relative to the section base line.
OSC_LABEL_ROW = -7
FILTER_LABEL_ROW = 13
TITLE_ROW = -7
CAPTION_ROW = 64

OSC_LABELS = (("VOL", "OSC{a}"), ("OCT", "OCT{a}"), ("TUNE", "TUNE{a}"), ("WAVE", "WAVE{a}"),
              ("PWM", "PWM{a}"))
FILTER_LABELS = (("CUTOFF", "CUTOFF{s}"), ("RESO", "RESONANCE{s}"), ("ENVMOD", "ENVMOD{s}"),
                 ("DECAY", "DECAY{s}"), ("ACCENT", "ACCENT{s}"), ("DRIVE", "DRIVE{s}"),
                 ("VOLUME", "VOLUME{s}"), ("PAN", "PAN{s}"))

# Labels of the right-hand column by the knob they name; the first of each effect box is also
# the box's title.
COLUMN_LABELS = (("PSPD", "PORT_SPD", False), ("MAIN", "MAIN_VOL", False),
                 ("DLY", "FX1_LEV", True), ("TIME", "FX1_TIME", False), ("FBCK", "FX1_FBCK", False),
                 ("REV", "FX2_LEV", True), ("SIZE", "FX2_SIZE", False), ("DMP", "FX2_DAMP", False))
COLUMN_LABEL_GAP = 9  # capital top above the knob's top

# Brackets over the filter row naming its two groups: the filter, then the amplifier and output.
GROUPS = (("FILTER", "CUTOFF{s}", "DECAY{s}"), ("AMP", "ACCENT{s}", "PAN{s}"))
GROUP_ROW = 3

VELOCITY_LEGEND = (("OFF", (58, 64, 80)), ("INV", style.LAMP_RED), ("DIR", style.LAMP_GREEN))
VELOCITY_LEGEND_LEFT = 292


def _fonts():
    return {"label": text.Face(style.SANS_BOLD, 6),
            "title": text.Face(style.SANS_BOLD, 6, condense=1.0, tracking=0.6),
            "caption": text.Face(style.SANS_BOLD, 5, condense=0.9),
            "tag": text.Face(style.SANS, 5, condense=1.0, tracking=1.2),
            "name": style.font(style.SANS_BOLD, 23)}


def _vertical_gradient(size, top, bottom):
    ramp = Image.linear_gradient("L").resize(size, Image.BILINEAR)
    return Image.composite(Image.new("RGB", size, bottom), Image.new("RGB", size, top), ramp)


def _box_mask(size, box, radius):
    s = SUPERSAMPLE
    mask = Image.new("L", (size[0] * s, size[1] * s), 0)
    left, top, right, bottom = box
    ImageDraw.Draw(mask).rounded_rectangle((left * s, top * s, right * s - 1, bottom * s - 1),
                                           radius * s, fill=255)
    return mask.resize(size, Image.LANCZOS)


def _raised_box(image, box, top_colour, bottom_colour, radius=4):
    """An area a little above the panel: a dark outline, a light upper edge and a fill. The
    strips and boxes are filled flat, since the lamps carry that colour around them and the
    knobs' edges are blended into it."""
    size = image.size
    left, top, right, bottom = box
    image.paste(Image.new("RGB", size, style.STRIP_EDGE_DARK), (0, 0),
                _box_mask(size, (left - 1, top - 1, right + 1, bottom + 1), radius + 1))
    image.paste(Image.new("RGB", size, style.STRIP_EDGE_LIGHT), (0, 0), _box_mask(size, box, radius))
    image.paste(_vertical_gradient(size, top_colour, bottom_colour), (0, 0),
                _box_mask(size, (left, top + 1, right, bottom), radius))


def _groove(draw, x, top, bottom):
    draw.line((x, top, x, bottom), fill=style.GROOVE_DARK)
    draw.line((x + 1, top, x + 1, bottom), fill=style.GROOVE_LIGHT)


def _section(image, draw, section, fonts):
    base = layout.SECTION_BASES[section]
    number = layout.SECTION_NAMES[section]
    first_osc = 2 * section + 1

    _groove(draw, OSC_BLOCK_RIGHT, base - STRIP_ABOVE + 3, base + STRIP_BELOW - 4)
    for label, name in OSC_LABELS:
        centre = layout.control(name.format(a=first_osc)).centre_x
        text.draw_centred(image, centre, base + OSC_LABEL_ROW, label, fonts["label"], style.LABEL)
    for label, name in FILTER_LABELS:
        centre = layout.control(name.format(s=number)).centre_x
        text.draw_centred(image, centre, base + FILTER_LABEL_ROW, label, fonts["label"], style.LABEL)

    for row in range(2):
        volume = layout.control(f"OSC{first_osc + row}").rect
        text.draw_text(image, 5, round((volume[1] + volume[3]) / 2) - 3, str(first_osc + row),
                       fonts["caption"], style.TITLE)

    title = "SECTION " + number
    left = OSC_BLOCK_RIGHT + 9
    end = left + text.draw_text(image, left, base + TITLE_ROW, title, fonts["title"], style.TITLE) + 6
    y = base + TITLE_ROW + 3
    draw.line((round(end), y, STRIP_RIGHT - 8, y), fill=style.GROOVE_DARK)
    draw.line((round(end), y + 1, STRIP_RIGHT - 8, y + 1), fill=style.GROOVE_LIGHT)

    for name, first, last in GROUPS:
        left = layout.control(first.format(s=number)).rect[0] + 2
        right = layout.control(last.format(s=number)).rect[2] - 3
        _group_bracket(image, draw, left, right, base + GROUP_ROW, name, fonts["caption"])

    _lamp_captions(image, draw, base, number, fonts["caption"])


def _group_bracket(image, draw, left, right, cap_top, name, face):
    """A thin line from left to right with short ends turned down and the group's name in it."""
    width = face.width(name)
    middle = (left + right) / 2
    y = cap_top + 2
    gap_left = round(middle - width / 2) - 4
    gap_right = round(middle + width / 2) + 3
    for x0, x1 in ((left, gap_left), (gap_right, right)):
        draw.line((x0, y, x1, y), fill=style.MARK)
    draw.line((left, y, left, y + 3), fill=style.MARK)
    draw.line((right, y, right, y + 3), fill=style.MARK)
    text.draw_centred(image, middle, cap_top, name, face, style.CAPTION)


def _lamp_captions(image, draw, base, number, face):
    """HP beside the filter-type lamp, VEL beside each velocity lamp with a legend of its three
    colours, ALT under the pan-mode lamp. The pulse-width lamps sit under their knobs."""
    row = base + CAPTION_ROW
    flt = layout.control(f"FLT{number}_TYPE").rect
    text.draw_text(image, round(flt[0] - 2 - face.width("HP")), row - 1, "HP", face, style.CAPTION)
    for role in ("CUTOFF", "ACCENT", "DRIVE"):
        lamp = layout.control(f"{role}{number}_VEL").rect
        text.draw_text(image, lamp[2] + 1, row, "VEL", face, style.CAPTION)
    pan = layout.control(f"PAN{number}_MODE").rect
    text.draw_centred(image, (pan[0] + pan[2] - 1) / 2, pan[3] + 2, "ALT", face, style.CAPTION)

    x = VELOCITY_LEGEND_LEFT
    for word, colour in VELOCITY_LEGEND:
        draw.rounded_rectangle((x, row, x + 5, row + 4), 1, fill=colour, outline=style.STRIP_EDGE_DARK)
        x += 8
        x += round(text.draw_text(image, x, row, word, face, style.CAPTION)) + 7


def _right_column(image, draw, fonts):
    for label, name, is_title in COLUMN_LABELS:
        knob = layout.control(name)
        colour = style.TITLE if is_title else style.LABEL
        text.draw_centred(image, knob.centre_x, knob.rect[1] - COLUMN_LABEL_GAP, label, fonts["label"], colour)
    draw.rectangle(METER_WELL, fill=style.STRIP_EDGE_DARK)
    for meter, caption in zip(layout.METERS, ("L", "R")):
        text.draw_centred(image, meter.centre_x - 0.5, METER_WELL[1] - 7, caption, fonts["caption"], style.CAPTION)

    left, top = LOGO_PLATE[0], LOGO_PLATE[1]
    logo.paste_emblem(image, (left + 8, top + 4), 30, 4.2)
    draw.text((left + 44, top + 1), "Gorak", font=fonts["name"], fill=(236, 240, 250))
    text.draw_text(image, left + 46, top + 28, "MONO SYNTH", fonts["tag"], style.CAPTION)


def draw_background():
    image = _vertical_gradient((WIDTH, HEIGHT), style.PANEL_TOP, style.PANEL_BOTTOM)
    for base in layout.SECTION_BASES:
        _raised_box(image, (STRIP_LEFT, base - STRIP_ABOVE, STRIP_RIGHT, base + STRIP_BELOW),
                    style.STRIP, style.STRIP)
    for box in COLUMN_BOXES:
        _raised_box(image, box, style.STRIP, style.STRIP)
    _raised_box(image, LOGO_PLATE, (24, 35, 62), (14, 21, 40))

    draw = ImageDraw.Draw(image)
    fonts = _fonts()
    for section in range(len(layout.SECTION_BASES)):
        _section(image, draw, section, fonts)
    _right_column(image, draw, fonts)
    knob_scales.draw_scales(image)
    waveform_signs.draw_signs(image)
    return image
