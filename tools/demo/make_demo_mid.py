#!/usr/bin/env python3
"""Writes demo.mid: four bars of an acid bass line at 120 BPM for Gorak's "303 [TY]" program
(selected by a program change, with the channel volume a little down),
with legato slides, accents and a few held notes. Format 1: a tempo track and a bass track
(running status, note-offs as note-ons of velocity 0).

    python3 tools/demo/make_demo_mid.py tools/demo/demo.mid
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "support"))

from midi_files import deltas, meta_event, write_file  # noqa: E402

TICKS_PER_BEAT = 480
STEP = TICKS_PER_BEAT // 4  # a sixteenth
SLIDE_OVERLAP = STEP // 2    # a sliding note reaches this far into the next one
TEMPO_MICROSECONDS = 500000  # 120 BPM
PROGRAM = 15                 # "303 [TY]"
CHANNEL_VOLUME = 92          # controller 7: the accented slides peak a little below full scale
ACCENT, NORMAL = 127, 88

A1, C2, D2, E2, G2, A2, C3 = 33, 36, 38, 40, 43, 45, 48

# (step, length in steps, note, accented, slides into the next note)
BARS = [
    [(0, 1, A1, True, False), (2, 1, A1, False, False), (3, 1, A2, False, True),
     (4, 1, G2, False, False), (6, 1, A1, True, False), (8, 1, C2, False, False),
     (10, 1, A1, False, False), (11, 1, E2, True, True), (12, 2, D2, False, False),
     (14, 1, A1, False, True), (15, 1, C2, False, False)],
    [(0, 1, A1, True, False), (2, 1, A2, False, True), (3, 1, G2, False, True),
     (4, 1, E2, False, False), (6, 1, A1, True, False), (7, 1, A1, False, False),
     (8, 4, C3, True, True), (12, 1, A2, False, False), (14, 1, E2, True, False),
     (15, 1, G2, False, False)],
    [(0, 8, A1, True, True), (8, 1, C2, False, True), (9, 1, D2, False, True),
     (10, 2, E2, True, False), (12, 1, A1, False, False), (13, 1, A2, True, False),
     (14, 1, G2, False, True), (15, 1, E2, False, False)],
    [(0, 1, D2, True, False), (2, 1, D2, False, True), (3, 1, C2, False, False),
     (4, 1, A1, True, False), (6, 1, C3, False, True), (7, 1, A2, False, False),
     (8, 8, A1, True, False)],
]


# At equal ticks: setup first, then note-offs, then note-ons, so repeated notes retrigger.
SETUP, NOTE_OFF, NOTE_ON = 0, 1, 2


def bass_events():
    events = [(0, SETUP, meta_event(0x03, b"Gorak bass")), (0, SETUP, bytes([0xC0, PROGRAM])),
              (0, SETUP, bytes([0xB0, 7, CHANNEL_VOLUME]))]
    for bar_index, bar in enumerate(BARS):
        bar_start = bar_index * 16 * STEP
        for step, length, note, accented, slides in bar:
            start = bar_start + step * STEP
            # Plain notes end a little early; sliding notes reach into the next note (legato).
            end = start + length * STEP + (SLIDE_OVERLAP if slides else -STEP // 4)
            events.append((start, NOTE_ON, bytes([0x90, note, ACCENT if accented else NORMAL])))
            events.append((end, NOTE_OFF, bytes([0x90, note, 0])))
    return events


def main(path):
    tempo_track = [(0, SETUP, meta_event(0x51, TEMPO_MICROSECONDS.to_bytes(3, "big"))),
                   (0, SETUP, meta_event(0x58, bytes([4, 2, 24, 8])))]
    # Events at one tick keep their order: setup, then note-offs, then note-ons.
    write_file(path, [deltas(tempo_track), deltas(bass_events())], TICKS_PER_BEAT, running_status=True)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "demo.mid")
