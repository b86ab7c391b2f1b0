"""The 17 editor bitmaps: resource id, file name, and how each is drawn."""

import about
import background
import knob
import lamp
import layout
import meter
import style

# Knob strips: (id, file name, frame size, cap colour).
KNOBS = (
    (129, "knob-small-orange", layout.SMALL_KNOB, "orange"),
    (130, "knob-large-yellow", layout.LARGE_KNOB, "yellow"),
    (131, "knob-small-yellow", layout.SMALL_KNOB, "yellow"),
    (132, "knob-large-red", layout.LARGE_KNOB, "red"),
    (133, "knob-large-grey", layout.LARGE_KNOB, "grey"),
    (134, "knob-small-grey", layout.SMALL_KNOB, "grey"),
    (135, "knob-small-green", layout.SMALL_KNOB, "green"),
    (136, "knob-small-pale-blue", layout.SMALL_KNOB, "pale blue"),
    (137, "knob-small-blue", layout.SMALL_KNOB, "blue"),
)


def _knob_drawing(frame_size, colour):
    return lambda: knob.render_strip(frame_size, style.KNOB_COLOURS[colour], style.STRIP)


def all_bitmaps():
    """[(id, file name, draw function, reserved colours)] in id order."""
    entries = [(128, "128-background", background.draw_background, ())]
    for bitmap_id, name, frame_size, colour in KNOBS:
        entries.append((bitmap_id, f"{bitmap_id}-{name}", _knob_drawing(frame_size, colour), (style.MAGENTA,)))
    entries += [
        (138, "138-lamp-pwm-mode", lambda: lamp.three_state_lamp(style.STRIP), ()),
        (139, "139-lamp-velocity", lambda: lamp.three_state_lamp(style.STRIP), ()),
        (140, "140-lamp-filter-type",
         lambda: lamp.push_lamp(lamp.FILTER_TYPE_FACE, style.LAMP_AMBER, style.STRIP), ()),
        (141, "141-lamp-pan-mode",
         lambda: lamp.push_lamp(lamp.PAN_MODE_FACE, style.LAMP_CYAN, style.STRIP), ()),
        (142, "142-meter-left", meter.meter_bitmap, ()),
        (143, "143-meter-right", meter.meter_bitmap, ()),
        (144, "144-about", about.draw_about, ()),
    ]
    return entries
