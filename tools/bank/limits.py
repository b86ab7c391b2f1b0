"""The limits the factory bank is held to, over every phrase of phrases.ALL, and the check that
names each broken one. The design aid's table marks the broken figures; tests/bank fails on them.

Programs 0, 15 and 63 keep their published values: they are measured and shown, and the limits
bind the 61 designed programs.
"""
import statistics

import measures

PUBLISHED = {0, 15, 63}
DESIGNED = [p for p in range(64) if p not in PUBLISHED]

# Headroom: a fixed-point export or a master at 0 dB must not clip, on any phrase.
TRUE_PEAK_CEILING_DB = -1.0
# Offset: the shaper of a lopsided wave and the equaliser's +12 dB at 0 Hz make a constant part
# that costs headroom on one side and thumps at note starts.
DC_CEILING = 0.03
DC_SHARE_CEILING = 0.20
MONO_LOSS_CEILING_DB = 3.0
# Energy below 20 Hz is felt at best, heard by no speaker, and eats the headroom: on notes from E1
# up (the lowest the spread plays), at most this share of a program's energy lies below 20 Hz. An
# oscillator two octaves down sounds 10.3 Hz on E1; one octave down, 20.6 Hz, just above the line.
SUB_BASS_SHARE_CEILING = 0.25

# The bass programs and their own limits, taken on the staccato bass lines.
BASSES = {2, 4, 7, 13, 15, 17, 35, 36, 38, 39, 41, 43, 48, 49, 51, 52, 54}
# Basses hit the same way every time: repeats of one note at one velocity.
REPEAT_SPREAD_CEILING_DB = 3.0
# Basses are dry enough that the rests of a staccato line stay clear: the loudest rest (from 0.1 s
# after a note-off to the next note, measures.gap_clearance_db) at least this far below the notes.
# A dry bass leaves about 50 dB, a small room (REV at 0.1) about 30, an eighth-note echo with DLY
# at 0.2 about 20: an echo heard in every rest.
GAP_CLEARANCE_FLOOR_DB = 25.0
# "FXBass" and "DelayBnL" are named for their echoes, which fill the rests by design; the notes
# still stand clearly above them.
ECHO_BASSES = {35, 41}
ECHO_GAP_CLEARANCE_FLOOR_DB = 8.0

# Loudness, on the design phrases: stepping through the bank does not jump in level. The designed
# programs sit within this distance of their median; "Background 303s..." sits clearly below it.
LOUDNESS_SPREAD_LU = 2.5
BACKGROUND = 29
BACKGROUND_BELOW_LU = (3.0, 8.0)

# Near-twins: no designed program closer than TWIN_DISTANCE_DB to any other (measures.twin_distance,
# over the spread). The first bank's "2oscBass" and "DryBass" (4.2 on the design phrases) and
# "Almost JunoX" and "JunoXish2" (2.2) were such pairs, and so were the saw basses around them (3.2
# to 4.3). The second bank's nearest pairs, 5.1 to 5.2 apart, were still heard as pairs: they are
# held TWIN_PAIRS_APART_DB apart. The line for the whole bank stays where it was: dry basses, whose
# spectra the equaliser's low shelf gives much the same shape, lie 4.5 to 6 dB apart by this
# measure even where their sounds differ plainly (a pluck, a sweep, drive, an octave layer).
TWIN_DISTANCE_DB = 4.5
TWIN_PAIRS = ((4, 39), (7, 43), (17, 20), (45, 54))
TWIN_PAIRS_APART_DB = 6.0

# Names the sound must keep: (program, what, measure, lower bound, upper bound).
NAMES = [
    (21, "a bowed swell, not an instant attack", "attack", 0.3, None),
    (24, "an audible glide between legato notes", "glide", 0.08, None),
    (25, "dies away while held, as a struck sound does", "hold", None, -12.0),
    (31, "a lead as loud as the rest", "lufs_from_median", -1.5, None),
    (56, "bright enough to lead", "lead_centroid", 600.0, None),
    (61, "sustains while held", "hold", -3.0, None),
]


def gap_floor(program):
    if program in ECHO_BASSES:
        return ECHO_GAP_CLEARANCE_FLOOR_DB
    return GAP_CLEARANCE_FLOOR_DB if program in BASSES else None


def check(results, names, pool=None):
    """The broken limits: a list of (program, measure key, text). results: program -> measures;
    the designed programs among them are checked. pool (by default results) holds the programs
    whose median loudness and twins count: results and the earlier measures of the rest."""
    failures = []

    def fail(program, key, text):
        failures.append((program, key, f"{program} {names[program]}: {text}"))

    pool = pool or results
    designed = [p for p in DESIGNED if p in results]
    median = statistics.median(pool[p]["lufs"] for p in DESIGNED if p in pool) if designed else 0.0
    for program in designed:
        r = results[program]
        if r["true_peak"] > TRUE_PEAK_CEILING_DB:
            fail(program, "true_peak",
                 f"true peak {r['true_peak']:.2f} dBTP above {TRUE_PEAK_CEILING_DB} ({r['true_peak_phrase']})")
        if abs(r["dc"]) > DC_CEILING:
            fail(program, "dc", f"offset {r['dc']:+.3f} beyond {DC_CEILING} ({r['dc_phrase']})")
        if r["dc_ratio"] > DC_SHARE_CEILING:
            fail(program, "dc_ratio", f"offset {100 * r['dc_ratio']:.0f} % of the RMS ({r['dc_ratio_phrase']})")
        if r["mono_loss"] > MONO_LOSS_CEILING_DB:
            fail(program, "mono_loss",
                 f"loses {r['mono_loss']:.1f} dB in the mono sum ({r['mono_loss_phrase']})")
        if r["sub_share"] > SUB_BASS_SHARE_CEILING:
            fail(program, "sub_share",
                 f"{100 * r['sub_share']:.0f} % of its energy below 20 Hz ({r['sub_share_phrase']})")
        if program in BASSES and r["bass_repeat_spread"] > REPEAT_SPREAD_CEILING_DB:
            fail(program, "bass_repeat_spread",
                 f"repeats of one note spread over {r['bass_repeat_spread']:.1f} dB ({r['bass_repeat_phrase']})")
        floor = gap_floor(program)
        if floor is not None and r["gap_clearance"] < floor:
            fail(program, "gap_clearance",
                 f"rests only {r['gap_clearance']:.1f} dB below the notes, not {floor:g} ({r['gap_phrase']})")
        r["lufs_from_median"] = r["lufs"] - median
        if program != BACKGROUND and abs(r["lufs_from_median"]) > LOUDNESS_SPREAD_LU:
            fail(program, "lufs", f"{r['lufs']:.1f} LUFS, {r['lufs_from_median']:+.1f} LU from the median {median:.1f}")

    if BACKGROUND in results:
        below = median - results[BACKGROUND]["lufs"]
        if not BACKGROUND_BELOW_LU[0] <= below <= BACKGROUND_BELOW_LU[1]:
            fail(BACKGROUND, "lufs",
                 f"{below:.1f} LU below the median, not {BACKGROUND_BELOW_LU[0]} to {BACKGROUND_BELOW_LU[1]}")

    for program, what, key, low, high in NAMES:
        if program in results:
            value = results[program][key]
            if (low is not None and value < low) or (high is not None and value > high):
                fail(program, key, f"should have {what}: {key} {value:.2f}")

    for a, b in TWIN_PAIRS:
        if (a in results or b in results) and a in pool and b in pool:
            distance = measures.twin_distance(pool[a]["features"], pool[b]["features"])
            if distance < TWIN_PAIRS_APART_DB:
                program, other = (a, b) if a in results else (b, a)
                fail(program, "twin", f"only {distance:.2f} dB from {other} {names[other]}, not {TWIN_PAIRS_APART_DB}")
    nearest = nearest_twins(pool)
    for program in designed:
        twin, distance = nearest.get(program, (None, None))
        if twin is not None and distance < TWIN_DISTANCE_DB:
            fail(program, "twin", f"near-twin of {twin} {names[twin]} (distance {distance:.2f} dB)")
    return failures


def nearest_twins(results):
    return measures.nearest_twins(results) if len(results) > 1 else {}
