#!/usr/bin/env python3
"""The stored regression cases of the fuzzing host. Each was an input that found a fault; each is
played again against the plug-in (with a display when its fault needs the editor's window) and
must pass, and its trace must still show the request that found the fault, so that a case the
host's input format has drifted away from is noticed rather than passing for nothing. Every file
in the folder needs a row here.

    check_cases.py REPLAY PLUGIN CORPUS"""

import os
import pathlib
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

import xserver  # noqa: E402

XVFB = xserver.xvfb_run()

# file: (needs a display, what its trace must show)
CASES = {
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
}


def main():
    replay, plugin, corpus = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
    failures = []
    files = sorted(p.name for p in corpus.iterdir())
    for name in files:
        if name not in CASES:
            failures.append(f"{name}: a stored case without a row in check_cases.py")
    for name, (display, shows) in CASES.items():
        if name not in files:
            failures.append(f"{name}: listed but not in {corpus}")
            continue
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        command = [replay, "--trace", plugin, str(corpus / name)]
        if display:
            command = XVFB + command
        run = subprocess.run(command, env=env, capture_output=True, text=True)
        if run.returncode != 0:
            failures.append(f"{name}: the replay failed ({run.returncode})\n{run.stdout[-3000:]}{run.stderr[-3000:]}")
        elif display and not run.stdout.startswith("with a display"):
            failures.append(f"{name}: played without a display")
        elif not re.search(shows, run.stdout):
            failures.append(f"{name}: its trace no longer shows /{shows}/")
        else:
            print(f"ok  {name}")
    for failure in failures:
        print(f"FAIL {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
