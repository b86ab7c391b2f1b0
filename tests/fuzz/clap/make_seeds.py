#!/usr/bin/env python3
"""Writes the CLAP front end's starting inputs: ordinary CLAP host sessions (a host that plays a
phrase, automates every parameter, saves and loads the state, asks everything, opens the editor,
clicks in it and closes it). The byte values follow the request slots and argument choices of
ClapFrontEnd.cpp; an input that drifts from them still works as a start, only a less useful one.

    tests/fuzz/clap/make_seeds.py tests/fuzz/clap/seeds
"""

import pathlib
import sys

(PROCESS, NOTE, MIDI, PARAM, FLUSH, ACTIVATE, DEACTIVATE, START, STOP, QUERY_PARAM, QUERY_PORTS, QUERY_PROGRAMS,
 SELECT_PROGRAM, SAVE, LOAD, ROUND_TRIP, GUI_CREATE, GUI_PARENT, GUI_SHOW, GUI_DESTROY, GUI_ASK, TIMER, FD, MOUSE,
 KEY, RESET, MAIN_THREAD, EXTENSION, START_LIKE_A_HOST, PHRASE, ODD_EVENT, REACTION) = range(32)

# The host of a life: every extension offered, timers and descriptors that work, honest thread answers.
ORDINARY_HOST = bytes([0, 0, 0, 0])
BLOCK_512 = bytes([PROCESS, 0x46, 0, 0])
CONTROLS = 61
FLUSH_AT_ONCE, DESTROY_EDITOR_ON_FLUSH, READ_EVERY_VALUE = 1, 4, 3
ON_REQUEST_FLUSH, ON_RESCAN = 0, 2


def phrase(keys):
    return bytes([PHRASE]) + b"".join(bytes([k % 6, 100 + 20 * (k % 3), 0, 0x40 + 8 * k]) for k in keys)


def parameter(time, index, value):
    return bytes([PARAM, time, index, 0, value])


def note(on, key, time=0, velocity=180):
    return bytes([NOTE, 0 if on else 1, time, 0, key - 20, 0, velocity])


def click(control, flags=0):
    return bytes([MOUSE, 0, control, 4, 4, flags])


def drag(control, moves):
    out = bytes([MOUSE, 1, control, 4, 4, 0, len(moves) - 1])
    for dh, dv in moves:
        out += bytes([dh & 0xFF, dv & 0xFF])
    return out


def editor_open():
    return bytes([GUI_CREATE, 0, 0, GUI_PARENT, 0, 0, 0, GUI_SHOW, 1])


def save_whole():
    return bytes([SAVE, 0, 0, 64, 0, 0, 0])


def load(shape):
    extra = {0: b"", 1: bytes([0x10, 0x00]), 2: bytes([8, 7]), 3: bytes([0x00, 0x40, 3]), 5: bytes(range(0, 248, 1))}
    return bytes([LOAD, shape]) + extra.get(shape, b"") + bytes([0, 0, 64, 0, 0, 0])


def seeds():
    start = ORDINARY_HOST + bytes([START_LIKE_A_HOST])
    yield "host-plays-a-phrase", start + phrase([0, 1, 2, 3]) * 4

    automation = b"".join(parameter((i * 5) % 200, i, (i * 37) % 192) for i in range(62))
    yield "host-automates-every-parameter", start + automation + BLOCK_512 + phrase([1, 4, 2, 5])

    events = note(True, 45) + note(True, 57, 100) + bytes([MIDI, 0x12, 3, 5, 100]) + note(False, 45, 200)
    events += bytes([MIDI, 0x22, 0, 7, 60, MIDI, 0x32, 2, 15, 0, MIDI, 0x42, 0, 0x30, 0x40])
    events += bytes([NOTE, 2, 30, 0, 0, 0, 0]) + bytes([ODD_EVENT]) + bytes(100)
    yield "host-sends-events-of-every-kind", start + events + BLOCK_512 + events + bytes([PROCESS, 0x47, 0, 0])

    edits = b"".join(bytes([SELECT_PROGRAM, p]) + parameter(0, 12, 40) + BLOCK_512 for p in (3, 5, 9))
    yield "host-saves-and-loads-the-state", start + edits + save_whole() + bytes([SELECT_PROGRAM, 0]) + load(0) + \
        bytes([ROUND_TRIP]) + load(1) + load(2) + load(3) + load(5) + BLOCK_512

    queries = b"".join(bytes([QUERY_PARAM, kind, index, 0, 0, 0, 0]) for kind in range(5) for index in (0, 4, 61, 62))
    queries += b"".join(bytes([QUERY_PORTS, direction, 0, 0, 0, kind]) for direction in (0, 1) for kind in (0, 1))
    queries += b"".join(bytes([QUERY_PROGRAMS, index, 5, 0]) for index in (0, 15, 63, 64))
    queries += b"".join(bytes([EXTENSION, e]) for e in range(13))
    yield "host-asks-everything", ORDINARY_HOST + queries + bytes([FLUSH, 0])

    clicks = b"".join(click(c) + bytes([TIMER, 0]) for c in range(0, CONTROLS, 2))
    yield "editor-clicked-everywhere", start + editor_open() + clicks + phrase([2, 3]) + bytes([GUI_DESTROY])

    drags = b"".join(drag(c, [(0, -20), (5, -20), (-30, 40)]) for c in range(0, CONTROLS, 5))
    reactions = bytes([REACTION, ON_REQUEST_FLUSH, FLUSH_AT_ONCE, REACTION, ON_RESCAN, READ_EVERY_VALUE])
    keys = b"".join(bytes([KEY, k]) for k in range(9))
    yield "editor-gestures-with-host-reactions", ORDINARY_HOST + reactions + editor_open() + drags + keys + \
        bytes([FD, 0, 0, TIMER, 0, GUI_DESTROY])

    closing = bytes([REACTION, ON_REQUEST_FLUSH, DESTROY_EDITOR_ON_FLUSH])
    yield "editor-destroyed-inside-a-request-for-a-flush", ORDINARY_HOST + closing + editor_open() + click(22) + \
        bytes([TIMER, 0]) + editor_open() + drag(12, [(0, -30)])

    lifecycle = bytes([ACTIVATE, 0, 0, 0, START, PROCESS, 0x46, 0, 0, STOP, DEACTIVATE, 0, ACTIVATE, 1, 3, 0, START])
    lifecycle += bytes([RESET]) + BLOCK_512 + bytes([MAIN_THREAD, DEACTIVATE, 0xFF, START_LIKE_A_HOST]) + BLOCK_512
    yield "host-starts-and-stops-in-order", ORDINARY_HOST + lifecycle


def main():
    folder = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent / "seeds")
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in seeds():
        (folder / name).write_bytes(data)
        print(f"{name}: {len(data)} bytes")


if __name__ == "__main__":
    main()
