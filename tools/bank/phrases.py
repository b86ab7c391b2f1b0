"""The three phrases every program is played on, as gorak-host note strings at 120 BPM.

A beat lasts 0.5 s. Times below are in seconds from the start of the render.
"""

TEMPO = 120.0
SECONDS_PER_BEAT = 60.0 / TEMPO
SAMPLE_RATE = 44100
TAIL_SECONDS = 3.0


class Phrase:
    def __init__(self, name, notes):
        self.name = name
        # (note, start beat, length beat, velocity)
        self.notes = notes

    def note_string(self):
        return " ".join(f"{note}:{start:g}:{length:g}@{velocity}" for note, start, length, velocity in self.notes)

    def onsets(self):
        return [start * SECONDS_PER_BEAT for _, start, _, _ in self.notes]

    def end(self):
        """The last note-off, in seconds."""
        return max((start + length) * SECONDS_PER_BEAT for _, start, length, _ in self.notes)


# Sixteen detached eighth notes, twelve of them the same C2 (65.4 Hz), so that repeats of one note
# can be compared: a bass should hit the same way every time.
_BASS_LINE = [36, 36, 48, 36, 36, 36, 39, 36, 36, 36, 31, 36, 36, 36, 34, 36]
STACCATO = Phrase("staccato", [(note, 0.5 * i, 0.25, 100) for i, note in enumerate(_BASS_LINE)])
REPEATED_NOTE = 36

# A melody in the fourth octave whose notes overlap, so that they glide, with one detached note
# and one hard-struck note.
LEGATO = Phrase("legato", [
    (60, 0.0, 1.1, 100), (62, 1.0, 1.1, 100), (63, 2.0, 1.1, 100), (67, 3.0, 1.6, 127),
    (65, 4.5, 0.45, 100), (63, 5.0, 1.1, 90), (62, 6.0, 2.0, 100),
])

# One A3 (220 Hz) held for 3 s: attack, filter sweep, hold, then release, echoes and tail.
HELD = Phrase("held", [(57, 0.0, 6.0, 100)])

PHRASES = (STACCATO, LEGATO, HELD)
