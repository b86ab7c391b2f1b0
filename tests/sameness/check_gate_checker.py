#!/usr/bin/env python3
"""The gate's own checks catch what they are for: with references that differ from the real
renders in planted ways, `sameness.py check` fails and names exactly the planted cases, and the
frame-by-frame comparison names the first differing frame and meter call of a planted change.

    check_gate_checker.py SAMENESS_PY REFERENCES SAMENESS_BINARY PLUGIN WORK_DIRECTORY
"""
import importlib.util
import os
import re
import shutil
import struct
import subprocess
import sys


def load_gate(path):
    found = importlib.util.spec_from_file_location("sameness", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def run_check(gate_path, references, binary, plugin, extra=()):
    result = subprocess.run([sys.executable, "-B", gate_path, "check", "--references", references,
                             "--binary", binary, "--plugin", plugin] + list(extra),
                            capture_output=True, text=True, timeout=600)
    named = {line.split()[1].rstrip(":") for line in result.stdout.splitlines() if line.startswith("DIFFERS ")}
    return result.returncode, named, result.stdout


def planted_references(gate, references, work):
    """A references file with planted faults, and the case names each must be reported as."""
    fingerprints, _ = gate.read_references(references)
    names = list(fingerprints)
    audio_changed, frames_changed, unreferenced, renamed = names[3], names[70], names[100], names[140]
    planted = dict(fingerprints)
    frames, audio, calls, meters = planted[audio_changed]
    planted[audio_changed] = (frames, audio[:-1] + ("0" if audio[-1] != "0" else "1"), calls, meters)
    frames, audio, calls, meters = planted[frames_changed]
    planted[frames_changed] = (str(int(frames) + 1), audio, calls, meters)
    del planted[unreferenced]
    planted["no-such-case"] = planted.pop(renamed)
    path = os.path.join(work, "planted-references.txt")
    gate.write_references(path, planted, "planted")
    return path, {audio_changed, frames_changed, unreferenced, renamed, "no-such-case"}


def check_planted_references(gate, gate_path, references, binary, plugin, work):
    failures = []
    path, expected = planted_references(gate, references, work)
    status, named, output = run_check(gate_path, path, binary, plugin)
    print(f"planted references: exit {status}, named {sorted(named)}")
    if status != 1:
        failures.append(f"check exits {status} with planted differences, not 1")
    if named != expected:
        failures.append(f"check names {sorted(named)}, the planted cases are {sorted(expected)}\n{output}")
    if not re.search(rf"^\d+ passed, {len(expected)} failed$", output, re.MULTILINE):
        failures.append(f"check does not count {len(expected)} failed cases:\n{output}")

    status, named, output = run_check(gate_path, references, binary, plugin)
    print(f"real references: exit {status}")
    if status != 0 or named:
        failures.append(f"check fails against the real references:\n{output}")
    return failures


def check_first_differences(gate, binary, plugin, work):
    """Real dumps of two cases, one changed in a single sample and one cut short."""
    failures = []
    names = ["program-07", "pan-alternating"]
    first, second = os.path.join(work, "first"), os.path.join(work, "second")
    for directory in (first, second):
        shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(os.path.join(first, "binary"))
    subprocess.run([binary, plugin, "--only", ",".join(names), "--dump", os.path.join(first, "binary")],
                   check=True, capture_output=True, timeout=300)
    shutil.copytree(first, second)

    frame = 12345
    changed = os.path.join(second, "binary", "program-07.audio")
    with open(changed, "r+b") as f:
        f.seek(frame * gate.AUDIO_FRAME + 4)  # the right channel
        value = struct.unpack("<f", f.read(4))[0]
        f.seek(frame * gate.AUDIO_FRAME + 4)
        f.write(struct.pack("<f", value + 1.0))
    cut = os.path.join(second, "binary", "pan-alternating.audio")
    with open(cut, "r+b") as f:
        f.truncate(os.path.getsize(cut) - gate.AUDIO_FRAME)

    for directory in (first, second):
        os.makedirs(os.path.join(directory, "meters"))
    calls = [(block, index, 0.25 * index) for block in range(40) for index in (0, 1, -1)]
    for directory, changed_call in ((first, None), (second, 61)):
        with open(os.path.join(directory, "meters", "program-07.meters"), "wb") as f:
            for number, (block, index, value) in enumerate(calls):
                f.write(struct.pack("<iif", block, index, value + (0.5 if number == changed_call else 0.0)))

    lines = gate.compare_dumps(first, second, names)
    for line in lines:
        print(line)
    expectations = [
        (r"^program-07: audio first differs at frame 12345 \(right: .*\); 1 of \d+ frames differ$", "the changed sample"),
        (r"^pan-alternating: \d+ frames and \d+ frames, the same up to the shorter end$", "the cut render"),
        (r"^program-07: meter call 61 first differs: audio call 20, meterChanged\(1, 0\.25\) against audio call 20, "
         r"meterChanged\(1, 0\.75\)$", "the changed meter call"),
    ]
    for pattern, what in expectations:
        if not any(re.search(pattern, line) for line in lines):
            failures.append(f"the comparison does not report {what}")
    if len(lines) != 3:
        failures.append(f"the comparison reports {len(lines)} differences, 3 were planted")
    return failures


def main():
    gate_path, references, binary, plugin, work = sys.argv[1:6]
    os.makedirs(work, exist_ok=True)
    gate = load_gate(gate_path)
    failures = check_planted_references(gate, gate_path, references, binary, plugin, work)
    failures += check_first_differences(gate, binary, plugin, work)
    for failure in failures:
        print(f"FAILED: {failure}")
    print(f"{'0 passed, 1 failed' if failures else '1 passed, 0 failed'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
