#!/usr/bin/env python3
"""The stored regression cases of the fuzzing host's front ends. Each was an input that found a
fault; each is played again through its front end (with a display when its fault needs an
editor's window) and must pass, and its trace must still show the request that found the fault,
so that a case the front end's input format has drifted away from is noticed rather than passing
for nothing. Every file in a front end's corpus/ needs a row here.

A front end's known/ folder holds inputs that find faults another change is fixing. They are
played too: while they still find their fault they are reported as known; once they pass, the
report says to move them (and their rows) to corpus/, where they guard the fix.

    check_cases.py REPLAY FRONT_END=TARGET...   (an empty TARGET for a front end that needs none)"""

import os
import pathlib
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

import xserver  # noqa: E402

XVFB = xserver.xvfb_run()
FUZZ = pathlib.Path(__file__).resolve().parent

# front end: {file: (needs a display, what its trace must show)}
CASES = {
    "vst2": {
        # The host's modifiers float, 5.2e36, was converted to a byte.
        "key-down-with-modifiers-far-beyond-a-byte": (False, r"effEditKeyDown index \d+ value \d+ opt 5\.\d+e\+36"),
        # A full 24-byte name without a terminator was read one byte past its end.
        "program-name-of-24-bytes-without-a-terminator": (False, r"a program name of 24 bytes without a terminator"),
        # 2^31 - 1 frames asked for 16 GiB of scratch.
        "block-size-of-2-to-the-31-minus-1": (False, r"effSetBlockSize index 0 value 2147483647 "),
        # A 64-bit value, of which the plug-in takes 84215040 frames: 642 MiB of scratch.
        "block-size-from-a-64-bit-value": (False, r"effSetBlockSize index 0 value 361701364352417792 "),
        # A NaN parameter value reached the knob, which converted it to a frame number.
        "nan-parameter-then-the-editor-opens": (True, r"setParameter \d+ nan\n(.*\n)*effEditOpen index 0 value \d+ opt 0 ptr"),
        # The host closed the editor from inside the automate of a switch click; the switch went on
        # to call endEdit on itself, destroyed.
        "editor-closed-inside-the-automate-of-a-switch-click": (
            True, r"mouse press .*\n(.*\n)*    reacting to automate with effEditClose"),
        # ... inside the beginEdit of a knob press; the knob went on to start its drag.
        "editor-closed-inside-the-begin-edit-of-a-knob-press": (
            True, r"mouse press .*\n(.*\n)*    reacting to beginEdit with effEditClose"),
        # ... and opened again (which closes the open window first) inside the automate of a wheel
        # turn; the knob went on to call endEdit.
        "editor-reopened-inside-the-automate-of-a-wheel-turn": (
            True, r"mouse wheel .*\n(.*\n)*    reacting to automate with effEditOpen"),
    },
    "lv2": {
        # An object event of size 0 ended the sequence: the plug-in read the object's type past it.
        "object-event-of-size-0-at-the-end-of-the-sequence": (
            False, r"an atom of type 10, 0 bytes\nrun 512: outputs both, .*, sequence of 32 bytes\n"),
        # The sequence ended 8 bytes into an event: LV2's walk read the rest of its header past it.
        "sequence-ending-inside-an-event-header": (False, r"run 512: .*, sequence of 48 bytes, cut 16 bytes short"),
        # The notify port had room for a report's time stamp only: the plug-in wrote that alone,
        # an event cut off at the sequence's end, which a host's walk reads past.
        "report-into-a-notify-port-with-room-for-its-time-stamp-only": (
            False, r"patch:Get, 8 bytes\nrun 512: outputs both, levels on, notify 24,"),
        # A report of size 0 to the UI: it read the object's type past the host's buffer.
        "ui-report-of-size-0": (True, r"UI instantiate, .*: a UI\nport_event port 67, 8 bytes, format 21"),
        # A report ending in a values vector of size 0: the UI read the vector's child type past it.
        "ui-report-with-a-values-vector-of-size-0": (
            True, r"UI instantiate, .*: a UI\nport_event port 67, 32 bytes, format 21"),
    },
    "host-readers": {
        # 200 001 tempo changes among as many notes: the tempo map looked through every change for
        # every event (seconds), in render's plan and transport and in the midi summary.
        "two-hundred-thousand-tempo-changes-among-as-many-notes": (
            False, r"built from pieces\nrender plans \d+ frames at 44100 Hz, 400002 events"),
        "two-hundred-thousand-tempo-changes-summarized": (
            False, r"built from pieces\nmidi: 1 tracks, 400002 messages, 200001 tempo changes"),
        # An endless stream, and a file of 5 GiB, were read whole into memory (std::bad_alloc).
        "a-midi-file-read-from-dev-zero": (False, r"in /dev/zero\nrender refuses \(4\): .*64 MiB"),
        "a-midi-file-of-5-gib-mostly-holes": (
            False, r"in a file far larger than it holds\nrender refuses \(4\): .* holds 5\.37 GB"),
    },
}

# front end: {file: (needs a display, what its trace must show once it passes, the fault it finds)}
KNOWN = {}


def play(replay, front_end, target, path, display):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    command = [replay, "--trace", "--front-end", front_end] + ([target] if target else []) + [str(path)]
    if display:
        command = XVFB + command
    return subprocess.run(command, env=env, capture_output=True, text=True, timeout=600)


def main():
    replay, targets = sys.argv[1], dict(argument.split("=", 1) for argument in sys.argv[2:])
    failures = []
    for front_end, target in targets.items():
        cases, known = CASES.get(front_end, {}), KNOWN.get(front_end, {})
        for folder, rows in (("corpus", cases), ("known", known)):
            present = sorted(p.name for p in (FUZZ / front_end / folder).glob("*"))
            for name in present:
                if name not in rows:
                    failures.append(f"{front_end}/{folder}/{name}: a stored case without a row in check_cases.py")
            for name in rows:
                if name not in present:
                    failures.append(f"{front_end}/{folder}/{name}: listed but not there")
        for name, (display, shows) in cases.items():
            path = FUZZ / front_end / "corpus" / name
            if not path.exists():
                continue
            run = play(replay, front_end, target, path, display)
            if run.returncode != 0:
                failures.append(f"{front_end}/{name}: the replay failed ({run.returncode})\n"
                                f"{run.stdout[-3000:]}{run.stderr[-3000:]}")
            elif display and not run.stdout.startswith("with a display"):
                failures.append(f"{front_end}/{name}: played without a display")
            elif not re.search(shows, run.stdout):
                failures.append(f"{front_end}/{name}: its trace no longer shows /{shows}/")
            else:
                print(f"ok     {front_end}/{name}")
        for name, (display, shows, fault) in known.items():
            path = FUZZ / front_end / "known" / name
            if not path.exists():
                continue
            run = play(replay, front_end, target, path, display)
            if run.returncode != 0:
                print(f"known  {front_end}/{name}: {fault}")
            elif re.search(shows, run.stdout):
                print(f"FIXED  {front_end}/{name}: it passes now; move it and its row from known/ to corpus/")
            else:
                failures.append(f"{front_end}/{name}: passes, but its trace does not show /{shows}/")
    for failure in failures:
        print(f"FAIL {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
