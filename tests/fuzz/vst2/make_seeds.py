#!/usr/bin/env python3
"""Writes the fuzzing host's starting inputs: ordinary host sessions that give a campaign a start
(a host playing notes, automation, the editor clicked and dragged everywhere). The byte values
follow the request slots and argument choices of Vst2FrontEnd.cpp; an input that drifts from them
still works as a start, only a less useful one.

    tests/fuzz/vst2/make_seeds.py tests/fuzz/vst2/seeds
"""

import pathlib
import sys

PROCESS_REPLACING, PROCESS, EVENTS, SET_PARAMETER, GET_PARAMETER, MAINS, SAMPLE_RATE, BLOCK_SIZE = range(8)
KEY_DOWN, EDIT_OPEN, EDIT_IDLE, EDIT_CLOSE, MOUSE, QUERY_TEXT, SET_PROGRAM, SET_PROGRAM_NAME = range(8, 16)
TIME_INFO, REACTION, RAW, BLOCK_AND_RATE, EDIT_RECT, CAN_DO, START, PHRASE, WINDOW_KEY = range(16, 25)

CONTROLS = 61
BEGIN_EDIT, END_EDIT, AUTOMATE = 1, 2, 0
REACT_CLOSE, REACT_IDLE, REACT_SET_PARAMETER, REACT_GET_PROGRAM_NAME = 1, 3, 4, 7


def start(block=2):
    return bytes([START, block << 2])


def phrase(notes):
    out = bytes([PHRASE, len(notes) - 1])
    for note, on, velocity, offset in notes:
        out += bytes([((note - 24) << 1) | (1 if on else 0), velocity - 1, offset])
    return out


def click(control, h=4, v=4, flags=0):
    return bytes([MOUSE, 0, control, h, v, flags])


def drag(control, moves, flags=0):
    out = bytes([MOUSE, 1, control, 4, 4, flags, len(moves) - 1])
    for dh, dv in moves:
        out += bytes([dh & 0xFF, dv & 0xFF])
    return out


def wheel(control, up=True):
    return bytes([MOUSE, 2 if up else 3, control, 4, 4, 0])


def reaction(slot, kind, times=248, index=12, value=96):
    return bytes([REACTION, slot, kind, times, index, value])


def seeds():
    melody = [(45, True, 100, 0), (45, False, 1, 100), (57, True, 127, 120), (52, True, 64, 200)]
    yield "host-plays-a-phrase", start() + b"".join(phrase(melody[i:] + melody[:i]) for i in range(4)) * 2

    automation = b"".join(bytes([SET_PARAMETER, i, (i * 37) % 192]) for i in range(62))
    yield "host-automates-every-parameter", start() + automation + phrase(melody) + bytes([PROCESS, 0x46, 1])

    programs = b"".join(bytes([SET_PROGRAM, p]) + phrase(melody[:2]) for p in range(0, 64, 7))
    queries = b"".join(bytes([QUERY_TEXT, q, s, i]) for q in range(5) for s in range(4) for i in (0, 13, 61, 63))
    yield "host-switches-programs-and-asks-for-names", start() + programs + queries

    clicks = b"".join(click(c) + bytes([EDIT_IDLE]) for c in range(CONTROLS))
    yield "editor-clicked-everywhere", start() + bytes([EDIT_OPEN, 0]) + clicks + bytes([EDIT_CLOSE])

    drags = b"".join(drag(c, [(0, -20), (5, -20), (-30, 40)], flags=(c % 2)) for c in range(0, CONTROLS, 3))
    yield "editor-knobs-dragged-with-shift", start() + bytes([EDIT_OPEN, 0]) + drags + phrase(melody) + bytes(
        [EDIT_IDLE, EDIT_CLOSE])

    wheels = b"".join(wheel(c, c % 2 == 0) for c in range(CONTROLS))
    reactions = reaction(BEGIN_EDIT, REACT_IDLE) + reaction(AUTOMATE, REACT_GET_PROGRAM_NAME) + reaction(
        END_EDIT, REACT_SET_PARAMETER)
    yield "editor-gestures-with-host-reactions", start() + reactions + bytes([EDIT_OPEN, 0]) + wheels + drags + bytes(
        [EDIT_CLOSE])

    keys = bytes([KEY_DOWN, 0, 0, 0, 0, 0, 0]) + bytes([KEY_DOWN, 0, 0, 0, 0, 0, 3]) * 3
    yield "editor-keys-random-patch-and-programs", start() + bytes([EDIT_OPEN, 0]) + keys + bytes(
        [EDIT_IDLE, QUERY_TEXT, 3, 0, 0]) + phrase(melody)

    window_keys = b"".join(bytes([WINDOW_KEY, k]) for k in range(9)) * 2
    yield "editor-keys-in-its-own-window", start() + bytes([EDIT_OPEN, 0]) + click(12) + window_keys + reaction(
        3, REACT_CLOSE) + bytes([WINDOW_KEY, 2, EDIT_OPEN, 0, WINDOW_KEY, 0])

    events = bytes([EVENTS, 12]) + b"".join(bytes([k, 0, 0x90 if k % 2 else 0xB0, 60 + k, 100]) for k in range(12))
    yield "events-of-every-kind", start() + events + bytes([PROCESS_REPLACING, 0x46]) + bytes(
        [EVENTS, 0xF8, 0x03, 0x00, 0, 0, 0, 7]) + bytes([PROCESS_REPLACING, 0x83, 0x00])


def main():
    folder = pathlib.Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in seeds():
        (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
