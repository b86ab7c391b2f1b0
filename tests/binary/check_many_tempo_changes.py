#!/usr/bin/env python3
"""A MIDI file with 800 000 tempo changes among 400 000 notes renders and is listed in bounded
time: the tempo map answers each message and each block in logarithmic time. (Looking through
every tempo change for every message took seconds at 25 000 changes, growing with the square.)
The limit is generous, many times what the work takes, so that a loaded machine does not fail it;
a map that walks every change would need hours.

    check_many_tempo_changes.py GORAK_HOST PROBE_PLUGIN WORK_DIRECTORY
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from midi_files import tempo_event, write_file  # noqa: E402

TEMPO_CHANGES = 800_000
NOTES = 400_000
LIMIT_SECONDS = 60


def main():
    host, probe, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    path = os.path.join(work, "many-tempo-changes.mid")
    tempo = [(1, tempo_event(90 + index % 90)) for index in range(TEMPO_CHANGES)]
    notes = []
    for index in range(NOTES):
        notes += [(1, bytes([0x90, 36 + index % 24, 100])), (1, bytes([0x80, 36 + index % 24, 0]))]
    write_file(path, [tempo, notes])
    failures = []
    for what, arguments in [("render", ["render", probe, "--midi", path, "--seconds", "2", "-q", "-o", os.devnull]),
                            ("midi", ["midi", path, "--json"])]:
        started = time.monotonic()
        try:
            result = subprocess.run([host] + arguments, capture_output=True, timeout=LIMIT_SECONDS)
        except subprocess.TimeoutExpired:
            failures.append(f"{what}: still running after {LIMIT_SECONDS} s")
            continue
        seconds = time.monotonic() - started
        if result.returncode != 0:
            failures.append(f"{what}: exit {result.returncode}: {result.stderr.decode(errors='replace').strip()}")
        print(f"{what}: {TEMPO_CHANGES} tempo changes, {2 * NOTES} note messages: {seconds:.2f} s")
    os.remove(path)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
