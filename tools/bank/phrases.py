"""The three phrases every program is played on, as gorak-host note strings at 120 BPM.

A beat lasts 0.5 s. Times below are in seconds from the start of the render. Gorak sounds MIDI
note 81 at 440 Hz (with its octave switches at 1), an octave below the usual numbering, so the
phrases use the note numbers that sound in a bass and a lead register: note 48 sounds 65.4 Hz.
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




def sounding_hz(note):
    """The pitch Gorak plays for a MIDI note with its octave and tune settings at the centre."""
    return 440.0 * 2.0 ** ((note - 81) / 12.0)


# Sixteen detached eighth notes, twelve of them the same note (sounding 65.4 Hz), so that repeats
# of one note can be compared: a bass should hit the same way every time.
_BASS_LINE = [48, 48, 60, 48, 48, 48, 51, 48, 48, 48, 43, 48, 48, 48, 46, 48]
STACCATO = Phrase("staccato", [(note, 0.5 * i, 0.25, 100) for i, note in enumerate(_BASS_LINE)])
REPEATED_NOTE = 48

# A melody from 261.6 Hz up whose notes overlap, so that they glide, with one detached note and one
# hard-struck note.
LEGATO = Phrase("legato", [
    (72, 0.0, 1.1, 100), (74, 1.0, 1.1, 100), (75, 2.0, 1.1, 100), (79, 3.0, 1.6, 127),
    (77, 4.5, 0.45, 100), (75, 5.0, 1.1, 90), (74, 6.0, 2.0, 100),
])

# One note sounding 110 Hz held for 3 s: attack, filter sweep, hold, then release, echoes and tail.
HELD = Phrase("held", [(57, 0.0, 6.0, 100)])

PHRASES = (STACCATO, LEGATO, HELD)

# The first two notes of the legato phrase alone, played without the delay and the reverb
# (FX1_LEV and FX2_LEV at 0), to time the glide between them.
GLIDE_PROBE = Phrase("glide", LEGATO.notes[:2])
GLIDE_PROBE_PARAMETERS = [(52, 0.0), (56, 0.0)]
