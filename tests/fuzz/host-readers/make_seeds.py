#!/usr/bin/env python3
"""Writes the starting inputs of the front end of gorak-host's readers: ordinary MIDI files (built
from pieces, as they stand, and in a file, through the midi command and render's plan), the demo
phrase, and command lines of render. The byte values follow HostReadersFrontEnd.cpp; an input
that drifts from them still works as a start, only a less useful one. With --cases it writes the
regression cases of corpus/ instead.

    tests/fuzz/host-readers/make_seeds.py tests/fuzz/host-readers/seeds
    tests/fuzz/host-readers/make_seeds.py tests/fuzz/host-readers/corpus --cases
"""

import pathlib
import sys

FROM_PIECES, AS_IT_STANDS, IN_A_PLACE, COMMAND_LINE = range(4)
REGULAR, HOLES, PIPE, DEV_ZERO, DEV_URANDOM, DEV_NULL, FOLDER, NOWHERE = range(8)
RENDER = [0, 0, 0]  # render's plan: 44.1 kHz, blocks of 512, a tail of 2 s; the whole song
MIDI_COMMAND = [1]  # the midi command's summary, at 120 BPM until the file sets a tempo
DEMO = pathlib.Path(__file__).resolve().parents[3] / "tools" / "demo" / "demo.mid"

OPTIONS = ["--out", "--midi", "--notes", "--program", "--param", "--sr", "--block", "--tempo", "--seconds", "--tail",
           "--accumulate", "--channel", "--track", "--transpose", "--format", "--list-programs",
           "--keep-program-changes", "--quiet", "--verbose", "-o", "-p", "-q", "-v"]
OTHERS = ["Gorak.so", "x.wav", "x.WAV", "x.rf64", "x.flac", "x.mp3", "-", "/dev/null", "/dev/zero", "song.mid",
          "Cat Bass", "float", "pcm24", "pcm16", "P=0.5", "CUTOFF12=0.25", "=1", "P=", "/", ""]
NUMBERS = ["0", "-1", "1", "44100", "768000", "1000", "999", "1e309", "-1e309", "nan", "inf", "-inf", "0x10", "1.5",
           "99999999999999999999", "", " 5", "5 ", "+3", "-0", "1e-400", "120", "86400", "86401", "3600", "1048576",
           "16", "17", "65535", "65536", "-127", "128", "2e9", "9223372036854775808"]


def piece(data, count=1):
    """Some bytes of a track repeated count times."""
    if count < 128:
        head = [count]
    elif count < 6500:
        head = [127 + count // 100, count % 100]
    else:
        units = (count - 1) >> 4
        head = [192, units >> 8, units & 0xFF]
    return head + [len(data) - 1] + list(data)


def track(*pieces):
    return [0] + sum(pieces, []) + [0, 0]  # an MTrk chunk, its pieces, their end, an honest length


def midi(format_, tracks, division=0, ticks_per_frame=None):
    """A proper header (format 0 or 1; a division from the table, or of time code when it is 192
    or more, with its ticks per frame) and the tracks."""
    time_code = [] if ticks_per_frame is None else [ticks_per_frame]
    return [format_, len(tracks), division] + time_code + [len(tracks)] + sum(tracks, [])


def option(name):
    return [OPTIONS.index(name)]


def number(text):
    return [112, NUMBERS.index(text)]


def other(text):
    return [200, OTHERS.index(text)]


TEMPO_120 = [0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20]
NOTE = [0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x00]


def seeds():
    melody = track(piece(TEMPO_120), piece([0x00, 0xC0, 0x0F]), piece(NOTE, 8),
                   piece([0x00, 0x90, 0x40, 0x64, 0x30, 0x40, 0x50, 0x30, 0x43, 0x00]), piece([0x00, 0xFF, 0x2F, 0x00]))
    yield "format-0-with-a-tempo-and-notes", [FROM_PIECES] + midi(0, [melody]) + RENDER
    yield "format-0-summarized", [FROM_PIECES] + midi(0, [melody]) + MIDI_COMMAND

    conductor = track(piece([0x00, 0xFF, 0x03, 0x04] + list(b"Song")), piece([0x60, 0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0], 4))
    bass = track(piece([0x00, 0xC1, 0x20]), piece([0x00, 0x91, 0x28, 0x70, 0x30, 0x81, 0x28, 0x00], 16))
    lead = track(piece([0x00, 0xF0, 0x03, 0x7E, 0x09, 0xF7]), piece([0x00, 0x92, 0x48, 0x50, 0x18, 0x48, 0x00], 12))
    three = midi(1, [conductor, bass, lead], 1)
    # 48 kHz, blocks of 4096, a tail of 2 s; track 2, with --program 6 over the file's program changes.
    yield "format-1-a-part-with-its-program-changes-dropped", [FROM_PIECES] + three + [0, 0x45, 0x06]
    yield "format-1-summarized", [FROM_PIECES] + three + MIDI_COMMAND

    yield "time-code-division", [FROM_PIECES] + midi(0, [track(piece(NOTE, 4))], 200, 40) + RENDER

    yield "the-demo-phrase-as-it-stands", [AS_IT_STANDS] + list(DEMO.read_bytes())

    for place, name in ((REGULAR, "in-a-regular-file"), (PIPE, "through-a-pipe"), (HOLES, "in-a-file-with-a-hole")):
        yield f"a-midi-file-{name}", [IN_A_PLACE, place, 0] + midi(0, [track(piece(NOTE, 4))]) + RENDER
    yield "a-midi-file-through-a-pipe-summarized", [IN_A_PLACE, PIPE, 0] + midi(0, [track(piece(NOTE, 4))]) + MIDI_COMMAND

    words = other("Gorak.so") + option("--notes") + [160, 18, 0] + option("-o") + other("x.wav") + option("--sr")
    words += number("44100") + option("--tempo") + number("120") + option("--param") + other("P=0.5")
    yield "render-with-notes-a-rate-a-tempo-and-a-parameter", [COMMAND_LINE, 11] + words

    words = other("Gorak.so") + option("--out") + other("x.flac") + option("--track") + number("16")
    yield "render-to-a-flac-name-with-a-track-and-no-file", [COMMAND_LINE, 5] + words


def cases():
    """The regression cases: each input found a fault before its fix."""
    # 200 001 tempo changes among as many notes: the tempo map looked through every change for
    # every event, in render's length, its schedule and its transport, and in the midi summary.
    many = midi(1, [track(piece([0x01] + TEMPO_120[1:] + [0x00, 0x90, 0x3C, 0x40, 0x00, 0x80, 0x3C, 0x00], 200001))])
    yield "two-hundred-thousand-tempo-changes-among-as-many-notes", [FROM_PIECES] + many + RENDER
    yield "two-hundred-thousand-tempo-changes-summarized", [FROM_PIECES] + many + MIDI_COMMAND
    # An endless stream was read whole into memory.
    yield "a-midi-file-read-from-dev-zero", [IN_A_PLACE, DEV_ZERO, 0] + midi(0, []) + RENDER
    # And the whole of a file of 5 GiB, mostly holes.
    yield "a-midi-file-of-5-gib-mostly-holes", [IN_A_PLACE, HOLES, 2] + midi(0, [track(piece(NOTE))]) + RENDER


def main():
    folder = pathlib.Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in (cases() if "--cases" in sys.argv else seeds()):
        (folder / name).write_bytes(bytes(data))


if __name__ == "__main__":
    main()
