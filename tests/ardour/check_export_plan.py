#!/usr/bin/env python3
"""What Ardour sends an instrument during the Ardour test's exports, seen by the probe plug-in
(tests/binary/ProbePlugin.cpp): it logs every block with its time record and every event with
its offset, and renders the events and time records it receives. The probe plays the test's
phrase through both exports, of the new session (create_session.lua) and of the reloaded one
(reload_session.lua):

- before the export, with the transport stopped, Ardour reports the track's position shifted by
  the session's preroll: its latency compensation is in effect when the export starts;
- the export's first cycle is cut so that its last PREROLL frames play from position 0, with the
  region's first note at offset 0; the rolling blocks follow on without a gap to the end;
- in the exported file the notes sit at their own frames (the export's offset is 0), and every
  block's time record holds its position in beats and the session's 120 BPM.

    check_export_plan.py PROBE_PLUGIN WORK_DIRECTORY

Without ardour7-lua it is skipped (exit 77). A run that Ardour ends by a signal is repeated, as in
check_ardour.py.
"""
import os
import shutil
import sys

from audio_measures import read_wav
from check_ardour import (ARDOUR_LUA, HERE, MIDI_SECONDS, PHRASE, PHRASE_SECONDS, PRESET_ID, RATE, SCANNER,
                          SESSION_NAME, SKIPPED, TRIES, ArdourCrashed, Checks, create_session_arguments,
                          exported_wav, private_environment, run_lua, scan)

TEMPO = 120.0
FRAMES_PER_BEAT = RATE * 60 / TEMPO
ARDOUR_TICKS_PER_BEAT = 1920  # Ardour reports positions in beats rounded to its ticks
TRANSPORT_PLAYING = 1 << 1


def phrase_events():
    """(frame, status kind, note) of the phrase's note-ons and note-offs."""
    events = []
    for note in PHRASE.split():
        number, beat, beats = note.split("@")[0].split(":")
        start, length = float(beat), float(beats)
        events.append((start * FRAMES_PER_BEAT, 0x90, int(number)))
        events.append(((start + length) * FRAMES_PER_BEAT, 0x80, int(number)))
    return sorted(events)


def parse_log(path):
    """The blocks the probe rendered: [(frames, position, flags, [(offset, status, data)])]."""
    blocks, events = [], []
    with open(path) as f:
        for line in f:
            fields = line.split()
            if fields[0] == "events":
                events = [tuple(int(x, 16) if i else int(x) for i, x in enumerate(e.split(":"))) for e in fields[2:]]
            elif fields[0] == "processReplacing" and len(fields) == 6:
                blocks.append((int(fields[1]), float(fields[3]), int(fields[5], 16), events))
                events = []
    return blocks


def check_plan(checks, label, blocks, preroll, frames):
    """The blocks of one export, from the last stopped ones before it to its end."""
    rolling = [i for i, block in enumerate(blocks) if block[2] & TRANSPORT_PLAYING]
    if not checks.expect(rolling, f"{label}: the probe never played with the transport rolling"):
        return
    first = rolling[0]
    block_size = max(block[0] for block in blocks)
    cut, played = blocks[first - 1], blocks[first]
    print(f"{label}: {first} blocks of {block_size} frames stopped; the export's cycle cut {cut[0]} stopped + "
          f"{played[0]} rolling at {played[1]:.0f} with events {played[3]}; stopped before at {blocks[first - 2][1]:.0f}")
    checks.expect(blocks[first - 2][1] == preroll and not blocks[first - 2][2] & TRANSPORT_PLAYING,
                  f"{label}: the stopped transport read position {blocks[first - 2][1]:.0f} before the export, "
                  f"expected {preroll} (the latency compensation in effect)")
    if 0 < preroll < block_size:
        checks.expect(cut[0] + played[0] == block_size and played[0] == preroll and cut[1] == 0,
                      f"{label}: the export's first cycle was cut {cut[0]} + {played[0]} frames, expected "
                      f"{block_size - preroll} stopped + {preroll} rolling")
    first_note = phrase_events()[0]
    notes = [event for event in played[3] if event[1] & 0xF0 == 0x90]
    checks.expect(played[1] == 0 and notes[:1] and notes[0][0] == 0 and notes[0][2] == first_note[2],
                  f"{label}: the first rolling block at {played[1]:.0f} with events {played[3]}, expected position 0 "
                  f"and the note-on of {first_note[2]} at offset 0")
    gaps = []
    position = 0
    for size, at, flags, _ in blocks[first:]:
        if position >= frames:
            break
        if at != position or not flags & TRANSPORT_PLAYING:
            gaps.append(f"block at {at:.0f} (flags {flags:#x}), expected at {position}")
        position += size
    checks.expect(not gaps and position >= frames, f"{label}: the rolling blocks do not follow on: {gaps[:4]}, "
                  f"{position} of {frames} frames played")
    return blocks[first:]


def check_exported(checks, label, path, played, frames):
    """The probe's render as exported: the notes at their frames, the time records of the blocks."""
    _, samples = read_wav(path)
    left, right = samples[0::2], samples[1::2]
    if not checks.expect(len(left) == frames, f"{label}: {len(left)} frames exported, expected {frames}"):
        return
    found = [(frame, int(value) >> 8 & 0xF0, int(value) & 0x7F) for frame, value in enumerate(right) if value != 0]
    expected = [event for event in phrase_events() if event[0] < frames]
    checks.expect(len(found) == len(expected) and all(
        abs(at - want_at) <= 1 and (kind, note) == (want_kind, want_note)
        for (at, kind, note), (want_at, want_kind, want_note) in zip(found, expected)),
        f"{label}: the notes landed at {found[:8]} in the export, expected {[(round(e[0]), e[1], e[2]) for e in expected]}")
    starts, wrong, position = set(), [], 0
    for size, _, _, _ in played:
        if position >= frames:
            break
        starts.add(position)
        beats = left[position]
        if abs(beats - position / FRAMES_PER_BEAT) > 1 / ARDOUR_TICKS_PER_BEAT:
            wrong.append(f"{beats:.6f} beats at frame {position}")
        position += size
    wrong += [f"tempo {left[i]} at frame {i}" for i in range(frames) if i not in starts and left[i] != TEMPO][:4]
    checks.expect(not wrong, f"{label}: time records in the export: {wrong[:6]}")
    print(f"{label}: {len(found)} note events at their frames, {len(starts)} time records")


def run_once(root, probe, checks):
    os.makedirs(os.path.join(root, "plugins"))
    env = private_environment(root)
    shutil.copytree(os.path.join(HERE, "export"), os.path.join(env["XDG_CONFIG_HOME"], "ardour7", "export"))
    probe_copy = os.path.join(root, "plugins", "Probe.so")
    shutil.copy2(probe, probe_copy)
    os.utime(probe_copy)
    if scan(probe_copy, env, checks) is None:
        return
    session = os.path.join(root, "session")
    runs = [("create_session.lua", "the new session's export", PHRASE_SECONDS,
             create_session_arguments(session, os.path.join(root, "export-phrase"), probe_copy, program=None,
                                      settings={})),
            ("reload_session.lua", "the reloaded session's export", MIDI_SECONDS,
             [session, SESSION_NAME, os.path.join(root, "export-midi-file"), PRESET_ID, str(MIDI_SECONDS), "-"])]
    for script, label, seconds, arguments in runs:
        log = os.path.join(root, script.replace(".lua", ".probe.log"))
        facts = run_lua(script, arguments, dict(env, GORAK_PROBE_LOG=log), os.path.join(root, script + ".log"),
                        checks)
        if not facts or not checks.expect(os.path.exists(log), f"{label}: the probe wrote no log"):
            return
        _, ready, preroll, offset = facts["export_start"][0][:4]
        checks.expect(ready == "true" and offset == "0",
                      f"{label}: Ardour's latency compensation was not in effect ({facts['export_start'][0]})")
        frames = seconds * RATE
        played = check_plan(checks, label, parse_log(log), int(preroll), frames)
        path = exported_wav(arguments[3] if script == "create_session.lua" else arguments[2], checks, label)
        if played and path:
            check_exported(checks, label, path, played, frames)


def main():
    probe, work = sys.argv[1:3]
    if shutil.which(ARDOUR_LUA) is None or not os.access(SCANNER, os.X_OK):
        print(f"{ARDOUR_LUA} or {SCANNER} is not installed: skipped")
        return SKIPPED
    root = os.path.join(os.path.abspath(work), "ardour")
    for attempt in range(1, TRIES + 1):
        shutil.rmtree(root, ignore_errors=True)
        checks = Checks()
        try:
            run_once(root, probe, checks)
            break
        except ArdourCrashed as crash:
            print(f"try {attempt} of {TRIES}: {crash}")
            if checks.failures or attempt == TRIES:
                checks.expect(False, f"{crash}: not repeated")
                break
            print(f"RETRY: starting try {attempt + 1} of {TRIES} in a fresh home")
    for failure in checks.failures:
        print("FAIL:", failure)
    print(f"{checks.passed} passed, {len(checks.failures)} failed")
    if checks.failures:
        print(f"Ardour's files are kept in {root}")
        return 1
    shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
