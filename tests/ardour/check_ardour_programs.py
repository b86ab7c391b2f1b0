#!/usr/bin/env python3
"""Every edited program of the LV2 bundle comes back through a headless Ardour 7: three programs
are edited in a new session (each chosen from Ardour's preset list, then a parameter set), the
session is saved, loaded again, and one more program is edited and the session saved again. The
plug-in's state that Ardour saved last is read by the documented layout of #bank: it must hold
all four edits, the other programs as the factory has them, and the current program.

    check_ardour_programs.py BUNDLE WORK_DIRECTORY

Without ardour7-lua the test is skipped (exit 77). Ardour's own crashes are retried as in
check_ardour.py, in a fresh private home each time.
"""
import base64
import os
import re
import shutil
import struct
import subprocess
import sys
import time

import check_ardour
from check_ardour import ArdourCrashed, Checks, run_lua, private_environment

SKIPPED = 77
URI = "urn:gorak:synth"
CUTOFF12 = 12
FIRST_EDITS = {3: 0.31, 5: 0.52, 9: 0.93}
LATER_EDIT = {12: 0.44}
STATE_SIZE = 17932


def single(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def read_bank(path):
    """The current program and the 64 programs (name, values) of the #bank in a saved state."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    found = re.search(r'<urn:gorak:synth#bank>\s+"+([A-Za-z0-9+/=\s]+)"+\^\^xsd:base64Binary', text)
    if found is None:
        return None
    raw = base64.b64decode("".join(found.group(1).split()))
    if len(raw) != STATE_SIZE or raw[:4] != b"GRKS" or struct.unpack_from("<I", raw, 4)[0] != 1:
        return None
    programs = []
    for program in range(64):
        at = 12 + 280 * program
        programs.append((raw[at:at + 32].split(b"\0")[0].decode("utf-8"), struct.unpack_from("<62f", raw, at + 32)))
    return struct.unpack_from("<i", raw, 8)[0], programs


def latest_state(session):
    """The state.ttl that Ardour wrote last for the plug-in, under SESSION/plugins/ID/stateN/."""
    found = []
    for folder, _, files in os.walk(os.path.join(session, "plugins")):
        if "state.ttl" in files:
            number = re.search(r"state(\d+)$", folder)
            found.append((int(number.group(1)) if number else 0, os.path.join(folder, "state.ttl")))
    return max(found)[1] if found else None


def run_sequence(root, bundle, checks):
    env = private_environment(root)
    shutil.copytree(bundle, os.path.join(env["LV2_PATH"], "Gorak.lv2"))
    session = os.path.join(root, "session")
    edits = [f"{program}={value}" for program, value in FIRST_EDITS.items()]
    facts = run_lua("lv2_programs.lua", ["create", session, "gorak", "44100", URI] + edits, env,
                    os.path.join(root, "create.log"), checks)
    if not facts:
        return None
    for program, value in FIRST_EDITS.items():
        checks.expect([str(program), f"{single(value):.9g}"] in facts.get("edited", []),
                      f"program {program}: Ardour's control after the edit: {facts.get('edited')}")
    first = latest_state(session)
    later = [f"{program}={value}" for program, value in LATER_EDIT.items()]
    facts = run_lua("lv2_programs.lua", ["reload", session, "gorak", URI] + later, env,
                    os.path.join(root, "reload.log"), checks)
    if not facts:
        return None
    last = latest_state(session)
    checks.expect(last is not None and last != first,
                  f"Ardour saved no new state for the reloaded plug-in (first {first}, last {last})")
    return last


def check_bank(checks, path, factory):
    bank = read_bank(path) if path else None
    if not checks.expect(bank is not None, f"{path}: no readable #bank"):
        return
    current, programs = bank
    checks.expect(current == 12, f"the saved current program is {current}, expected 12")
    edits = {**FIRST_EDITS, **LATER_EDIT}
    wrong = []
    for program in range(64):
        name, values = programs[program]
        expected = list(factory[program][1])
        if program in edits:
            expected[CUTOFF12] = single(edits[program])
        if name != factory[program][0] or list(values) != expected:
            wrong.append(f"{program} {name!r}: CUTOFF12 {values[CUTOFF12]}, expected {expected[CUTOFF12]}")
    checks.expect(not wrong, f"programs that did not come back as edited: {wrong[:8]}")
    print(f"Ardour's last saved state: current program {current}; programs "
          + ", ".join(f"{p} CUTOFF12 {programs[p][1][CUTOFF12]:.2f}" for p in sorted(edits)))


def factory_bank(bundle, work):
    """The factory programs as the plug-in saves them, through lilv (gorak-lv2-host)."""
    host = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(bundle))), "gorak-lv2-host")
    state = os.path.join(work, "factory.ttl")
    subprocess.run([host, "render", bundle, "--seconds", "0.01", "--out", os.path.join(work, "f.wav"),
                    "--state-out", state], check=True, capture_output=True, timeout=60)
    return read_bank(state)[1]


def main():
    bundle, work = sys.argv[1:3]
    if shutil.which(check_ardour.ARDOUR_LUA) is None:
        print(f"{check_ardour.ARDOUR_LUA} is not installed: skipped")
        return SKIPPED
    started = time.monotonic()
    os.makedirs(work, exist_ok=True)
    factory = factory_bank(bundle, work)
    root = os.path.join(work, "ardour")
    for attempt in range(1, check_ardour.TRIES + 1):
        shutil.rmtree(root, ignore_errors=True)
        os.makedirs(root)
        checks = Checks()
        try:
            state = run_sequence(root, bundle, checks)
            if state is not None or checks.failures:
                break
        except ArdourCrashed as crash:
            print(f"try {attempt} of {check_ardour.TRIES}: {crash}; Ardour's last lines:")
            for line in crash.log_tail:
                print("    " + line)
            if checks.failures or attempt == check_ardour.TRIES:
                checks.expect(False, f"{crash}: not repeated")
                break
            print(f"RETRY: starting try {attempt + 1} in a fresh home")
    if not checks.failures:
        check_bank(checks, state, factory)
    for failure in checks.failures:
        print("FAIL:", failure)
    print(f"the Ardour test took {time.monotonic() - started:.1f} s; {checks.passed} passed, "
          f"{len(checks.failures)} failed")
    if checks.failures:
        print(f"Ardour's files are kept in {root}")
        return 1
    shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
