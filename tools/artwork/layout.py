"""Where the editor puts each control: tag, kind, bitmap and window rectangle (left, top, right,
bottom; right and bottom exclusive), built by the same rules the editor uses. The background's
labels are placed from these rectangles, and the contact sheet draws the controls into them."""

from dataclasses import dataclass

STEP_OCTAVE = 8.0
STEP_TEMPO = 32.0 / 7.0

SMALL_KNOB = (24, 25)
LARGE_KNOB = (36, 38)
THREE_STATE_LAMP = (16, 9)
TWO_STATE_LAMP = (17, 11)

KNOB_SIZES = {129: SMALL_KNOB, 130: LARGE_KNOB, 131: SMALL_KNOB, 132: LARGE_KNOB, 133: LARGE_KNOB,
              134: SMALL_KNOB, 135: SMALL_KNOB, 136: SMALL_KNOB, 137: SMALL_KNOB}

SECTION_BASES = (21, 111)
SECTION_NAMES = ("12", "34")


@dataclass(frozen=True)
class Control:
    tag: int
    name: str
    kind: str  # "knob", "switch", "meter" or "about"
    bitmap: int
    rect: tuple
    step: float = 1.0
    states: int = 0
    image_offset: int = 0  # rows of each knob frame left undrawn at the top

    @property
    def centre_x(self):
        return (self.rect[0] + self.rect[2]) / 2


def _knob(tag, name, bitmap, left, top, step=1.0, row_shift=True, image_offset=0):
    width, height = KNOB_SIZES[bitmap]
    if row_shift and height < 30:
        top += 2
    return Control(tag, name, "knob", bitmap, (left, top + image_offset, left + width, top + height),
                   step=step, image_offset=image_offset)


def _switch(tag, name, bitmap, left, top, states):
    width, height = THREE_STATE_LAMP if states == 3 else TWO_STATE_LAMP
    return Control(tag, name, "switch", bitmap, (left, top, left + width, top + height), states=states)


OSC_COLUMNS = (("OCT", 45, 131), ("TUNE", 79, 130), ("WAVE", 129, 130), ("PWM", 176, 131))
FILTER_ROW = (("CUTOFF", 229, 130), ("RESONANCE", 275, 131), ("ENVMOD", 308, 131), ("DECAY", 341, 131),
              ("ACCENT", 389, 130), ("DRIVE", 444, 132), ("VOLUME", 499, 133), ("PAN", 545, 134))
VELOCITY_SWITCHES = (("CUTOFF", 239), ("ACCENT", 399), ("DRIVE", 454))


def _section(s):
    base = SECTION_BASES[s]
    name = SECTION_NAMES[s]
    shift = 24 * s
    controls = [
        Control(2 * s, f"OSC{2 * s + 1}", "knob", 129, (10, base + 2, 34, base + 27)),
        Control(2 * s + 1, f"OSC{2 * s + 2}", "knob", 129, (10, base + 42, 34, base + 67)),
    ]
    for row in range(2):
        osc = 2 * s + row + 1
        for column, (role, left, bitmap) in enumerate(OSC_COLUMNS):
            tag = shift + 4 + 4 * row + column
            step = STEP_OCTAVE if role == "OCT" else 1.0
            offset = 3 if (s == 0 and row == 0 and role == "WAVE") else 0
            controls.append(_knob(tag, f"{role}{osc}", bitmap, left, base + 40 * row, step=step,
                                  image_offset=offset))
    for column, (role, left, bitmap) in enumerate(FILTER_ROW):
        controls.append(_knob(shift + 12 + column, f"{role}{name}", bitmap, left, base + 20))
    for row in range(2):
        controls.append(_switch(shift + 20 + row, f"PWM{2 * s + row + 1}_MODE", 138, 180,
                                base + 30 + 40 * row, 3))
    controls.append(_switch(shift + 22, f"FLT{name}_TYPE", 140, 224, base + 61, 2))
    for column, (role, left) in enumerate(VELOCITY_SWITCHES):
        controls.append(_switch(shift + 23 + column, f"{role}{name}_VEL", 139, left, base + 62, 3))
    controls.append(_switch(shift + 26, f"PAN{name}_MODE", 141, 549, base + 49, 2))
    return controls


def _right_column():
    controls = [
        _knob(60, "PORT_SPD", 135, 609, 73, step=STEP_TEMPO, row_shift=False),
        _knob(61, "MAIN_VOL", 136, 639, 73, row_shift=False),
    ]
    for top, first, names in ((118, 52, ("FX1_LEV", "FX1_TIME", "FX1_FBCK")),
                              (163, 56, ("FX2_LEV", "FX2_SIZE", "FX2_DAMP"))):
        for column, name in enumerate(names):
            step = STEP_TEMPO if name == "FX1_TIME" else 1.0
            controls.append(_knob(first + column, name, 137, 609 + 30 * column, top, step=step,
                                  row_shift=False))
    return controls


METERS = (Control(63, "METER_L", "meter", 142, (672, 65, 681, 99)),
          Control(63, "METER_R", "meter", 143, (681, 65, 690, 99)))
ABOUT_BOX = Control(62, "ABOUT", "about", 144, (587, 0, 720, 50))
ABOUT_PICTURE_ORIGIN = (178, 8)

CONTROLS = list(METERS) + [ABOUT_BOX] + _section(0) + _section(1) + _right_column()


def control(name):
    return next(c for c in CONTROLS if c.name == name)
