#!/usr/bin/env python3
"""Writes the LV2 front end's starting inputs: ordinary host sessions that give a campaign a start
(a host instantiating, playing notes and messages, saving and restoring, the UI opened, clicked
and fed the plug-in's reports). The byte values follow the request slots and argument choices of
Lv2FrontEnd.cpp and AtomWriter.cpp; an input that drifts from them still works as a start, only a
less useful one.

    tests/fuzz/lv2/make_seeds.py tests/fuzz/lv2/seeds
"""

import pathlib
import struct
import sys

(RUN, MIDI, PATCH_SET, PATCH_GET, POSITION, ANY_ATOM, SET_PORT, CONNECT, ACTIVATE, DEACTIVATE, INSTANTIATE,
 CLEANUP, SAVE, RESTORE, EXTENSION, PHRASE, START, UI_INSTANTIATE, UI_CLEANUP, PORT_EVENT, UI_IDLE, MOUSE,
 WINDOW_KEY, UI_REACTIONS, PATCH_PUT) = range(25)

# HostUrids' list, in its order: URID n is the (n - 1)th; pick() takes a byte b below 240 as b + 1.
URIS = ["Blank", "Bool", "Chunk", "Double", "Event", "Float", "Int", "Literal", "Long", "Object", "Path",
        "Property", "Sequence", "String", "Tuple", "URI", "URID", "Vector", "atomTransfer", "beatTime",
        "eventTransfer", "frameTime", "MidiEvent", "Get", "Set", "Put", "Patch", "property", "value", "subject",
        "body", "add", "remove", "Position", "beatsPerMinute", "speed", "frame", "bar", "barBeat", "beatUnit",
        "beatsPerBar", "framesPerSecond", "plugin", "program", "programName", "values", "ProgramState"]


def pick(name):
    """The byte that makes HostUrids.pick() give this URI's URID."""
    return URIS.index(name)


def urid(name):
    return URIS.index(name) + 1


CONTROLS = 61
NOTIFY_PORT = 67
RUN_512 = [RUN, 0x46, 0, 0]  # 512 frames, every port connected, an honest sequence


def start(rate=0):
    return [START, rate]


def note(on, key, velocity=100):
    # An event at frame 0: a channel message (status 0x90 or 0x80 on channel 1), padded.
    return [MIDI, 0, 0, 0 if on else 1, key, velocity, 0]


def phrase(notes):
    out = [PHRASE, len(notes) - 1]
    for key, on, velocity, offset in notes:
        out += [((key - 24) << 1) | (1 if on else 0), velocity - 1, offset]
    return out


def click(control, flags=0):
    return [MOUSE, 0, control, 4, 4, flags]


def seeds():
    melody = [(45, True, 100, 0), (45, False, 1, 100), (57, True, 127, 120), (52, True, 64, 200)]
    yield "host-plays-a-phrase", start() + sum((phrase(melody[i:] + melody[:i]) for i in range(4)), []) * 2

    ports = sum(([SET_PORT, i, (i * 37) % 192] for i in range(62)), [])
    yield "host-moves-every-control-port", start() + ports + phrase(melody) + RUN_512

    messages = note(True, 45) + [POSITION, 0, 0, 0, 0, 12, 0, 0, 0] + [PATCH_GET, 0, 0, 0, 0, 0] + RUN_512
    messages += note(False, 45) + [PATCH_SET, 1, 0, 0, 0, 150, 5, 0, 0] + RUN_512
    yield "host-sends-notes-tempo-and-messages", start() + messages + phrase(melody)

    state = phrase(melody) + [SAVE, 1] + [SET_PORT, 3, 20] + RUN_512 + [RESTORE, 0] + RUN_512
    state += [RESTORE, 150, 0, 130, 0, 210, 5, 65, 66, 67, 68, 69] + RUN_512
    yield "host-saves-and-restores", start() + state
    # The saved state's bytes changed in two places (the plug-in asks for its whole state first).
    changed = [SAVE, 1, RESTORE, 150] + [101, 0, 0, 0, 20, 0xFF, 0, 0, 0, 60, 0x7F] + RUN_512
    yield "host-restores-a-state-changed-here-and-there", start() + phrase(melody) + changed

    # A random patch as the UI sends it: the values and the name in one patch:Put.
    put = [PATCH_PUT, 0, 0] + [0, 0] + [(i * 5) % 239 for i in range(62)] + [0, 9] + list(b"Rolled It") + [0, 0, 0]
    yield "host-forwards-a-random-patch", start() + put + RUN_512 + [PATCH_GET, 0, 0, 0, 0, 0] + RUN_512

    lifecycle = [INSTANTIATE, 1, 0, ACTIVATE, DEACTIVATE, ACTIVATE, ACTIVATE] + RUN_512 + [DEACTIVATE] + RUN_512
    lifecycle += [CONNECT, 5, 2, CONNECT, 64, 0] + RUN_512 + [RUN, 0, 0, 0, RUN, 0xF8, 0, 0, CLEANUP] + RUN_512
    yield "host-lifecycle-in-odd-orders", lifecycle

    ui = [UI_INSTANTIATE, 0, 0] + phrase(melody) + [UI_IDLE]
    ui += sum((click(c) + [UI_IDLE] for c in range(0, CONTROLS, 2)), [])
    ui += [WINDOW_KEY, 3, WINDOW_KEY, 3, WINDOW_KEY, 0] + RUN_512 + [UI_IDLE] + RUN_512
    yield "ui-clicked-and-keyed-beside-the-plug-in", start() + ui + [UI_CLEANUP]

    echo = [UI_REACTIONS, 5, UI_INSTANTIATE, 0, 0] + click(12) + [MOUSE, 1, 20, 4, 4, 0, 3, 0, 236, 5, 236, 0, 20]
    echo += [PORT_EVENT, 3, 0, 0, 100, 0, PORT_EVENT, 64, 0, 0, 200, 0] + RUN_512 + [UI_IDLE]
    yield "ui-writes-echoed-back-into-it", start() + echo


def cases():
    """The regression cases: each input found a fault before its fix."""
    # An object event of size 0 at the sequence's end: its type was read past the host's buffer.
    yield "object-event-of-size-0-at-the-end-of-the-sequence", start() + [
        ANY_ATOM, 0, 11, 0, 0, 0, 0, pick("Object")] + RUN_512
    # The sequence cut 16 bytes into its second note: the walk landed on a header holding only
    # its time and read the rest past the buffer.
    cut = [RUN, 0x46, 0, 205, 15]
    yield "sequence-ending-inside-an-event-header", start() + note(True, 60) + note(True, 62) + cut
    # A report to the UI into a notify port with room for its time stamp and not the report: the
    # plug-in left the time stamp, an event cut off, at the sequence's end.
    yield "report-into-a-notify-port-with-room-for-its-time-stamp-only", start() + [
        PATCH_GET, 0, 0, 224, 224, 0, RUN, 0x46, 227, 0]
    # A notify report of size 0 sent to the UI: its type was read past the host's buffer.
    report = [0, 0, 0, 0] + list(struct.pack("<I", urid("Object")))
    yield "ui-report-of-size-0", start() + [UI_INSTANTIATE, 0, 0, PORT_EVENT, NOTIFY_PORT, 128, 224, len(report)] + report + [0]
    # A report whose values vector ends the report with its header alone: its child type and size
    # were read past the host's buffer.
    vector = struct.pack("<IIII", urid("values"), 0, 0, urid("Vector"))
    report = struct.pack("<IIII", 8 + len(vector), urid("Object"), 0, urid("ProgramState")) + vector
    yield "ui-report-with-a-values-vector-of-size-0", start() + [
        UI_INSTANTIATE, 0, 0, PORT_EVENT, NOTIFY_PORT, 128, 224, len(report)] + list(report) + [0]


def main():
    folder = pathlib.Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in (cases() if "--cases" in sys.argv else seeds()):
        (folder / name).write_bytes(bytes(data))


if __name__ == "__main__":
    main()
