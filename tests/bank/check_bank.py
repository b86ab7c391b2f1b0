#!/usr/bin/python3
"""The whole factory bank through the plug-in binary: every program played by gorak-host on the
design aid's three phrases (tools/bank), and held to the limits below.

    check_bank.py GORAK_HOST PLUGIN

Programs 0, 15 and 63 keep their published values; where those values break a limit, the program
is exempt from it, as the tables say.
"""
import os
import statistics
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "bank"))

import analyse_bank  # noqa: E402
import measures  # noqa: E402

PUBLISHED = {0, 15, 63}
DESIGNED = [p for p in range(64) if p not in PUBLISHED]

# Headroom: a fixed-point export or a master at 0 dB must not clip.
TRUE_PEAK_CEILING_DB = -1.0
# Offset: the shaper of a lopsided wave and the equaliser's +12 dB at 0 Hz make a constant part
# that costs headroom on one side and thumps at note starts.
DC_CEILING = 0.03
DC_SHARE_CEILING = 0.20
# "I need more" and "303" sound as published: a gapped saw above its narrowest width into the
# shaper, DC of 0.08 (75 % of the RMS) and 0.11 (48 %).
DC_EXEMPT = {0, 15}
MONO_LOSS_CEILING_DB = 3.0
# Basses hit the same way every time: the twelve repeats of the staccato phrase's note.
BASSES = {2, 4, 7, 13, 15, 17, 35, 36, 38, 39, 41, 43, 48, 49, 51, 52, 54}
REPEAT_SPREAD_CEILING_DB = 3.0
# Loudness: stepping through the bank does not jump in level. The designed programs sit within
# this distance of their median; "Background 303s..." sits clearly below it.
LOUDNESS_SPREAD_LU = 2.5
BACKGROUND = 29
BACKGROUND_BELOW_LU = (3.0, 8.0)

# Names the sound must keep: (program, what, measure, lower bound, upper bound).
NAMES = [
    (21, "a bowed swell, not an instant attack", "attack", 0.3, None),
    (24, "an audible glide between legato notes", "glide", 0.08, None),
    (25, "dies away while held, as a struck sound does", "hold", None, -12.0),
    (31, "a lead as loud as the rest", "lufs_from_median", -1.5, None),
    (56, "bright enough to lead", "lead_centroid", 600.0, None),
    (61, "sustains while held", "hold", -3.0, None),
]


def check(results, names):
    """The broken limits, one line each."""
    failures = []

    def fail(program, text):
        failures.append(f"{program} {names[program]}: {text}")

    median = statistics.median(results[p]["lufs"] for p in DESIGNED)
    for program, r in sorted(results.items()):
        if r["true_peak"] > TRUE_PEAK_CEILING_DB:
            fail(program, f"true peak {r['true_peak']:.2f} dBTP above {TRUE_PEAK_CEILING_DB}")
        if program not in DC_EXEMPT:
            if abs(r["dc"]) > DC_CEILING:
                fail(program, f"offset {r['dc']:+.3f} beyond {DC_CEILING}")
            if r["dc_ratio"] > DC_SHARE_CEILING:
                fail(program, f"offset {100 * r['dc_ratio']:.0f} % of the RMS")
        if r["mono_loss"] > MONO_LOSS_CEILING_DB:
            fail(program, f"loses {r['mono_loss']:.1f} dB in the mono sum")
        if program in BASSES and r["repeat_spread"] > REPEAT_SPREAD_CEILING_DB:
            fail(program, f"repeats of one note spread over {r['repeat_spread']:.1f} dB")
        r["lufs_from_median"] = r["lufs"] - median
        if program in DESIGNED and program != BACKGROUND and abs(r["lufs_from_median"]) > LOUDNESS_SPREAD_LU:
            fail(program, f"{r['lufs']:.1f} LUFS, {r['lufs_from_median']:+.1f} LU from the median {median:.1f}")

    below = median - results[BACKGROUND]["lufs"]
    if not BACKGROUND_BELOW_LU[0] <= below <= BACKGROUND_BELOW_LU[1]:
        fail(BACKGROUND, f"{below:.1f} LU below the median, not {BACKGROUND_BELOW_LU[0]} to {BACKGROUND_BELOW_LU[1]}")

    for program, what, key, low, high in NAMES:
        value = results[program][key]
        if (low is not None and value < low) or (high is not None and value > high):
            fail(program, f"should have {what}: {key} {value:.2f}")

    for program, (twin, distance) in measures.nearest_twins(results).items():
        if distance < measures.TWIN_DISTANCE_DB and program < twin:
            fail(program, f"near-twin of {twin} {names[twin]} (distance {distance:.2f} dB)")
    return failures


def main():
    host, plugin = sys.argv[1], sys.argv[2]
    names = analyse_bank.program_names(host, plugin)
    results, _ = analyse_bank.analyse(host, plugin, range(64))
    failures = check(results, names)
    for failure in failures:
        print("FAIL", failure)
    print(f"factory bank: {len(results)} programs measured, {len(failures)} limits broken")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
