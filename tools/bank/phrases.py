"""The phrases every program is played on, as gorak-host note strings, each at its own tempo.

Registers are named by the pitch that sounds. Gorak sounds MIDI note 81 at 440 Hz (with its
octave switches at 1), an octave below the usual numbering: the note that sounds E1 (41.2 Hz) is
MIDI note 40 here, where other synths take 28, and C5 (523.3 Hz) is note 84. `note("E1")` gives
the MIDI note that sounds a name; a bass line "from E1" starts on note 40. A line written from E1
in a piano roll that numbers E1 as 28 sounds an octave lower here, from E0 (20.6 Hz), below the
spread: a sub bass then puts most of its energy below 20 Hz, and OCT at 2x or a transpose of +12
plays it where it was meant.

Two groups:
  PHRASES  the three design phrases at 120 BPM (a staccato bass line, a legato melody, a held
           note). Loudness, character (sweep, attack, glide, echo, tail) and the spectrogram sheet
           come from these; the README's figures are theirs.
  SPREAD   lines a musician plays: registers from E1 to C5, tempos from 80 to 160 BPM,
           velocities from 40 to 127, staccato lines with rests and legato lines that glide. The
           bank's limits hold on all of PHRASES and SPREAD together (ALL).
"""

SAMPLE_RATE = 44100
TAIL_SECONDS = 3.0

_PITCH_CLASSES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note(name):
    """The MIDI note that sounds the pitch name ("E1", "F#2", "Bb3") with the octave switches at 1."""
    pitch = _PITCH_CLASSES[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        pitch += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + pitch + 12


def sounding_hz(midi_note):
    """The pitch Gorak plays for a MIDI note with its octave and tune settings at the centre."""
    return 440.0 * 2.0 ** ((midi_note - 81) / 12.0)


class Phrase:
    def __init__(self, name, notes, tempo=120.0, bass=False):
        self.name = name
        # (MIDI note, start beat, length beat, velocity)
        self.notes = notes
        self.tempo = tempo
        # A line in the bass register: the basses' own limits (evenness, gaps) are taken on it.
        self.bass = bass

    @property
    def seconds_per_beat(self):
        return 60.0 / self.tempo

    def note_string(self):
        return " ".join(f"{n}:{start:g}:{length:g}@{velocity}" for n, start, length, velocity in self.notes)

    def onsets(self):
        return [start * self.seconds_per_beat for _, start, _, _ in self.notes]

    def end(self):
        """The last note-off, in seconds."""
        return max((start + length) * self.seconds_per_beat for _, start, length, _ in self.notes)

    def staccato(self):
        """Every note ends before the next one starts: each note is played afresh, none glides."""
        spans = sorted((start, start + length) for _, start, length, _ in self.notes)
        return all(end <= next_start for (_, end), (next_start, _) in zip(spans, spans[1:]))

    def gaps(self, release_seconds, shortest_seconds):
        """(start, end) in seconds of the rests of a line: from release_seconds after a note-off
        (when the note's own release has faded) to the next note-on, for rests of at least
        shortest_seconds between the note-off and the next note-on."""
        spans = sorted((start * self.seconds_per_beat, (start + length) * self.seconds_per_beat)
                       for _, start, length, _ in self.notes)
        return [(end + release_seconds, next_start) for (_, end), (next_start, _) in zip(spans, spans[1:])
                if next_start - end >= shortest_seconds]


def _line(notes, step, length, velocity=100):
    """A line on a grid of step beats: notes are pitch names, None for a rest, or (name, velocity)."""
    out = []
    for i, entry in enumerate(notes):
        if entry is None:
            continue
        name, v = entry if isinstance(entry, tuple) else (entry, velocity)
        out.append((note(name), step * i, length, v))
    return out


# The design phrases.
# Sixteen detached eighth notes sounding C2 (65.4 Hz) and around it, twelve of them the same note, so
# that repeats of one note can be compared: a bass should hit the same way every time.
_BASS_LINE = ["C2", "C2", "C3", "C2", "C2", "C2", "Eb2", "C2", "C2", "C2", "G1", "C2", "C2", "C2", "Bb1", "C2"]
STACCATO = Phrase("staccato", _line(_BASS_LINE, 0.5, 0.25), bass=True)

# A melody from C4 (261.6 Hz) up whose notes overlap, so that they glide, with one detached note and
# one hard-struck note.
LEGATO = Phrase("legato", [
    (note("C4"), 0.0, 1.1, 100), (note("D4"), 1.0, 1.1, 100), (note("Eb4"), 2.0, 1.1, 100),
    (note("G4"), 3.0, 1.6, 127), (note("F4"), 4.5, 0.45, 100), (note("Eb4"), 5.0, 1.1, 90),
    (note("D4"), 6.0, 2.0, 100),
])

# One note sounding A2 (110 Hz) held for 3 s: attack, filter sweep, hold, then release, echoes and tail.
HELD = Phrase("held", [(note("A2"), 0.0, 6.0, 100)])

PHRASES = (STACCATO, LEGATO, HELD)

# The first two notes of the legato phrase alone, played without the delay and the reverb
# (FX1_LEV and FX2_LEV at 0), to time the glide between them.
GLIDE_PROBE = Phrase("glide", LEGATO.notes[:2])
GLIDE_PROBE_PARAMETERS = [(52, 0.0), (56, 0.0)]

# The spread.
# A driving bass line from E1 at 160 BPM: detached eighth notes with rests, ten of them E1 at one
# velocity, the others from 40 to 127.
E1_BASS_160 = Phrase("E1 bass 160", _line([
    "E1", "E1", None, "E1", ("E2", 127), None, "E1", ("G1", 40),
    "E1", "E1", None, "E1", ("A1", 70), None, ("B1", 127), "E1",
    "E1", None, None, "E1", ("D2", 40), ("E2", 127), None, "E1",
], 0.5, 0.25), tempo=160.0, bass=True)

# A slow bass line from E1 at 80 BPM whose notes overlap, so that they glide, soft and hard, ending
# on a long E1.
E1_BASS_80_LEGATO = Phrase("E1 legato 80", [
    (note("E1"), 0.0, 1.1, 90), (note("G1"), 1.0, 1.1, 40), (note("A1"), 2.0, 0.6, 127),
    (note("B1"), 2.5, 0.6, 70), (note("D2"), 3.0, 1.1, 100), (note("E2"), 4.0, 1.1, 127),
    (note("B1"), 5.0, 1.1, 60), (note("E1"), 6.0, 4.0, 100),
], tempo=80.0, bass=True)

# A syncopated bass line around A1 at 100 BPM: sixteenth notes with rests of one to three steps,
# velocities from 40 to 127, eight of them A1 at one velocity.
A1_BASS_100 = Phrase("A1 bass 100", _line([
    "A1", None, None, "A1", None, None, "A2", None, "A1", None, ("C2", 127), None, ("E2", 40), None, None, None,
    "A1", None, None, "A1", None, None, ("G2", 70), None, "A1", None, None, ("E1", 127), None, None, "A1", None,
], 0.25, 0.125), tempo=100.0, bass=True)

# A fast arpeggio up to C5 at 160 BPM: detached sixteenth notes, accented and soft.
C5_ARPEGGIO_160 = Phrase("C5 arpeggio 160", _line([
    ("C4", 127), ("E4", 60), ("G4", 90), ("C5", 40), ("G4", 100), ("E4", 70), ("C4", 127), ("G3", 50),
    ("A3", 127), ("C4", 60), ("E4", 90), ("A4", 40), ("C5", 127), ("A4", 70), ("E4", 100), ("C4", 50),
], 0.25, 0.15), tempo=160.0)

# A slow melody climbing to a held C5 at 80 BPM, legato, soft and hard.
C5_MELODY_80 = Phrase("C5 legato 80", [
    (note("G3"), 0.0, 1.1, 40), (note("C4"), 1.0, 1.1, 80), (note("E4"), 2.0, 1.1, 127),
    (note("G4"), 3.0, 0.5, 60), (note("A4"), 3.5, 1.6, 100), (note("G4"), 5.0, 1.1, 40),
    (note("C5"), 6.0, 4.0, 127),
], tempo=80.0)

# A middle line at 120 BPM from C3 to C4, eighth-note pairs slurred two by two.
C3_MIXED_120 = Phrase("C3 slurs 120", [
    (note("C3"), 0.0, 0.6, 100), (note("D3"), 0.5, 0.25, 100), (note("Eb3"), 1.0, 0.6, 40),
    (note("G3"), 1.5, 0.25, 40), (note("C4"), 2.0, 0.6, 127), (note("Bb3"), 2.5, 0.25, 127),
    (note("G3"), 3.0, 0.6, 70), (note("Eb3"), 3.5, 0.25, 70), (note("C3"), 4.0, 2.0, 100),
])

SPREAD = (E1_BASS_160, E1_BASS_80_LEGATO, A1_BASS_100, C5_ARPEGGIO_160, C5_MELODY_80, C3_MIXED_120)

ALL = PHRASES + SPREAD
