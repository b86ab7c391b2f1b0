#!/usr/bin/env python3
"""gorak-host against the probe plug-in, which renders what it receives: the host finds
VSTPluginMain before main, calls the dispatcher in a DAW's order, cuts the MIDI file's events
into blocks at the right deltaFrames, and gives each block a time record whose tempo and
position follow the file's tempo change. `info` reports the probe's overlong and unterminated
program names as faults.

    check_probe.py GORAK_HOST PROBE_PLUGIN WORK_DIRECTORY
"""
import json
import os
import subprocess
import sys

from check_render import read_wav, write_tempo_change_file

RATE = 8000
BLOCK = 300
TAIL_SECONDS = 1
# The file's tempo map: 120 BPM up to beat 4, then 60 BPM.
TEMPO_CHANGE_BEAT, FIRST_TEMPO, SECOND_TEMPO = 4.0, 120.0, 60.0
# Its channel messages as (beat, status, first data byte); the sysex and meta events are not sent.
MESSAGES = [(0.0, 0xC0, 15), (0.0, 0x90, 45), (1.0, 0x90, 57), (1480 / 480, 0xB0, 7), (4.0, 0x80, 45),
            (6.0, 0x80, 57)]

EFF_CLOSE, EFF_SET_PROGRAM, EFF_SET_SAMPLE_RATE, EFF_SET_BLOCK_SIZE, EFF_MAINS_CHANGED = 1, 2, 10, 11, 12
EFF_GET_PROGRAM_NAME_INDEXED = 29


def seconds_at(beat):
    if beat <= TEMPO_CHANGE_BEAT:
        return beat * 60 / FIRST_TEMPO
    return TEMPO_CHANGE_BEAT * 60 / FIRST_TEMPO + (beat - TEMPO_CHANGE_BEAT) * 60 / SECOND_TEMPO


def time_at(seconds):
    """(position in beats, tempo) at a time."""
    change = seconds_at(TEMPO_CHANGE_BEAT)
    if seconds < change:
        return seconds * FIRST_TEMPO / 60, FIRST_TEMPO
    return TEMPO_CHANGE_BEAT + (seconds - change) * SECOND_TEMPO / 60, SECOND_TEMPO


def render(host, probe, work, name, extra):
    out, log = os.path.join(work, f"{name}.wav"), os.path.join(work, f"{name}.log")
    midi = os.path.join(work, "tempo-change.mid")
    write_tempo_change_file(midi)
    command = [host, "render", probe, "--out", out, "--midi", midi, "--sr", str(RATE), "--block", str(BLOCK),
               "--tail", str(TAIL_SECONDS), "--program", "2", "--keep-program-changes", "--param", "1=0.25"] + extra
    subprocess.run(command, check=True, capture_output=True, env=dict(os.environ, GORAK_PROBE_LOG=log))
    _, samples = read_wav(out)
    with open(log) as f:
        return samples[0::2], samples[1::2], f.read().splitlines()


def check_run(left, right, log, accumulate):
    failures = []
    frames = int((seconds_at(6.0) + TAIL_SECONDS) * RATE)
    if len(left) != frames:
        return [f"{len(left)} frames, expected {frames}"]
    for start in range(0, frames, BLOCK):
        position, tempo = time_at(start / RATE)
        if abs(left[start] - position) > 1e-5:
            failures.append(f"block at {start}: ppqPos {left[start]}, expected {position}")
        if left[start + 1] != (-tempo if accumulate else tempo):
            failures.append(f"block at {start}: tempo {left[start + 1]}, expected {tempo}")
    expected_events = {}
    for beat, status, data in MESSAGES:
        expected_events[int(seconds_at(beat) * RATE + 0.5)] = status * 256 + data
    received = {frame: value for frame, value in enumerate(right) if value != 0}
    if received != expected_events:
        failures.append(f"events at {sorted(received.items())}, expected {sorted(expected_events.items())}")

    call = "process" if accumulate else "processReplacing"
    blocks = [min(BLOCK, frames - start) for start in range(0, frames, BLOCK)]
    setup = ["dispatch 0 0 0 0", f"dispatch {EFF_SET_SAMPLE_RATE} 0 0 {RATE}", f"dispatch {EFF_SET_BLOCK_SIZE} 0 {BLOCK} 0",
             f"dispatch {EFF_SET_PROGRAM} 0 2 0", f"dispatch {EFF_GET_PROGRAM_NAME_INDEXED} 2 -1 0",
             "setParameter 1 0.25", f"dispatch {EFF_MAINS_CHANGED} 0 1 0"]
    ending = [f"dispatch {EFF_MAINS_CHANGED} 0 0 0", f"dispatch {EFF_CLOSE} 0 0 0"]
    if log[:len(setup)] != setup:
        failures.append(f"the calls before the first block: {log[:len(setup)]}, expected {setup}")
    if log[-len(ending):] != ending:
        failures.append(f"the calls after the last block: {log[-len(ending):]}, expected {ending}")
    block_calls = log[len(setup):-len(ending)]
    if [line.split()[0] for line in block_calls] != ["events", call] * len(blocks):
        failures.append(f"each block should be events, then {call}: {block_calls[:6]} ...")
    elif [int(line.split()[1]) for line in block_calls[1::2]] != blocks:
        failures.append("block lengths differ")
    elif sum(int(line.split()[1]) for line in block_calls[0::2]) != len(MESSAGES):
        failures.append(f"{sum(int(line.split()[1]) for line in block_calls[0::2])} events sent, expected {len(MESSAGES)}")
    return failures


def check_info(host, probe):
    info = json.loads(subprocess.run([host, "info", probe, "--json"], check=True, capture_output=True,
                                     text=True).stdout)
    expected_faults = []
    for index in range(3):
        name = f"Program {index} has a name far too long"
        expected_faults.append(f"program {index} indexed name: {len(name) + 1} bytes written, hosts may give 24")
    for index in range(3):
        expected_faults.append(f"program {index} name: text without a terminating zero")
    failures = []
    if info["faults"] != expected_faults:
        failures.append(f"info faults {info['faults']}, expected {expected_faults}")
    if info["entry"] != "VSTPluginMain" or info["uniqueID"]["text"] != "PRBE":
        failures.append(f"info found entry {info['entry']} and ID {info['uniqueID']['text']}")
    if [p["name"] for p in info["parameters"]] != ["P0", "P1"]:
        failures.append(f"parameter names {[p['name'] for p in info['parameters']]}")
    return failures


def main():
    host, probe, work = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(work, exist_ok=True)
    failures = check_info(host, probe)
    for name, extra, accumulate in [("replacing", [], False), ("accumulating", ["--accumulate"], True)]:
        try:
            left, right, log = render(host, probe, work, name, extra)
        except subprocess.CalledProcessError as error:
            failures.append(f"{name}: render failed: {error.stderr.decode(errors='replace')}")
            continue
        failures += [f"{name}: {failure}" for failure in check_run(left, right, log, accumulate)]
        print(f"{name}: {len(left)} frames, {len(log)} calls logged")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
