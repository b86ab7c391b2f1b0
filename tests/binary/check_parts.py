#!/usr/bin/env python3
"""One part of a multitrack song: `gorak-host render --track/--channel/--transpose` against the
probe plug-in, which renders the events it receives, so the test sees exactly which messages
reached the plug-in, when, and with which note; `gorak-host midi` describes the same song; and
through Gorak a part renders exactly as a file that holds only that part. A part without notes
is refused.

    check_parts.py GORAK_HOST PROBE_PLUGIN GORAK_PLUGIN WORK_DIRECTORY
"""
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from check_render import read_wav  # noqa: E402
from midi_files import name_event, tempo_event, write_file  # noqa: E402

RATE = 8000
BLOCK = 300
TAIL = 1
DIVISION = 480
# 120 BPM up to beat 4 (2 s), then 80 BPM (both whole microseconds a beat).
CHANGE_BEAT, FIRST_TEMPO, SECOND_TEMPO = 4, 120.0, 80.0


def seconds_at(beat):
    if beat <= CHANGE_BEAT:
        return beat * 60 / FIRST_TEMPO
    return CHANGE_BEAT * 60 / FIRST_TEMPO + (beat - CHANGE_BEAT) * 60 / SECOND_TEMPO


def song_parts():
    """{track number: (name, [(beat, status, note, velocity)])}: bass on channel 2, lead on
    channel 1, drums on channel 10, every event at a frame of its own."""
    bass = []
    for index, note in enumerate([36, 38, 40, 41, 43, 45]):
        bass += [(index, 0x91, note, 100), (index + 0.5, 0x81, note, 0)]
    lead = []
    for beat, note in [(0.25, 72), (2.25, 74), (6.25, 79)]:
        lead += [(beat, 0x90, note, 90), (beat + 0.5, 0x80, note, 0)]
    drums = []
    for beat in (0.125, 1.125, 5.125):
        drums += [(beat, 0x99, 36, 120), (beat + 0.25, 0x89, 36, 0)]
    return {2: ("Bass", bass), 3: ("Lead", lead), 4: ("Drums", drums)}


def track_events(name, messages, running_status):
    """Delta-timed events; with running_status, repeated status bytes are left out, also right
    after a meta event (the lenient case real files need)."""
    events, tick, status = [(0, name_event(name))], 0, None
    for index, (beat, kind, note, velocity) in enumerate(sorted(messages)):
        at = round(beat * DIVISION)
        if running_status and index == 3:
            events.append((at - tick, bytes([0xFF, 0x01, 4]) + b"text"))  # a meta event between
            tick = at
        data = bytes([note, velocity])
        events.append((at - tick, data if running_status and kind == status else bytes([kind]) + data))
        tick, status = at, kind
    return events


def write_song(path, track_numbers, announced=None):
    tempo_track = [(0, name_event("Tempo")), (0, tempo_event(FIRST_TEMPO)),
                   (CHANGE_BEAT * DIVISION, tempo_event(SECOND_TEMPO))]
    parts = song_parts()
    tracks = [tempo_track] + [track_events(parts[n][0], parts[n][1], running_status=n == 2) for n in track_numbers]
    write_file(path, tracks, DIVISION, announced=announced)


def last_event_seconds():
    return max(seconds_at(beat) for _, messages in song_parts().values() for beat, *_ in messages)


def expected_events(tracks=None, channels=None, transpose=0):
    received = {}
    for number, (_, messages) in song_parts().items():
        for beat, status, note, _ in messages:
            if tracks is not None and number not in tracks:
                continue
            if channels is not None and (status & 0x0F) + 1 not in channels:
                continue
            if not 0 <= note + transpose <= 127:
                continue
            received[int(seconds_at(beat) * RATE + 0.5)] = status * 256 + note + transpose
    return received


def render(host, plugin, song, out, options, rate=RATE, block=BLOCK):
    result = subprocess.run([host, "render", plugin, "--midi", song, "--out", out, "--sr", str(rate), "--block",
                             str(block), "--tail", str(TAIL)] + options, capture_output=True, text=True, timeout=120)
    return result


def check_probe_parts(host, probe, song, work):
    failures = []
    frames = int((last_event_seconds() + TAIL) * RATE + 0.5)
    # (name, options, expected events, a warning expected on stderr)
    cases = [
        ("everything", [], expected_events(), None),
        ("track 2", ["--track", "2"], expected_events(tracks={2}), None),
        ("channel 2", ["--channel", "2"], expected_events(tracks={2}), None),
        ("channels 1 and 10", ["--channel", "1", "--channel", "10"], expected_events(channels={1, 10}), None),
        ("tracks 3 and 4", ["--track", "3", "--track=4"], expected_events(tracks={3, 4}), None),
        ("track 3 up an octave", ["--track", "3", "--transpose", "12"], expected_events(tracks={3}, transpose=12), None),
        ("track 2 down 37", ["--track", "2", "--transpose", "-37"], expected_events(tracks={2}, transpose=-37),
         "2 note messages moved off the keyboard"),
    ]
    for name, options, expected, warning in cases:
        out = os.path.join(work, name.replace(" ", "-") + ".wav")
        result = render(host, probe, song, out, options)
        if result.returncode != 0:
            failures.append(f"{name}: exit {result.returncode}: {result.stderr.strip()}")
            continue
        _, samples = read_wav(out)
        right = samples[1::2]
        received = {frame: int(value) for frame, value in enumerate(right) if value != 0}
        if len(right) != frames:
            failures.append(f"{name}: {len(right)} frames, expected the whole song's {frames}")
        if received != expected:
            failures.append(f"{name}: events {sorted(received.items())}, expected {sorted(expected.items())}")
        if "announces 5 tracks" not in result.stderr:
            failures.append(f"{name}: no warning about the header's track count: {result.stderr.strip()!r}")
        if warning and warning not in result.stderr:
            failures.append(f"{name}: no warning {warning!r}: {result.stderr.strip()!r}")
        print(f"{name}: {len(received)} events, {len(right)} frames")
    # A part without notes would be a silent file: refused, with the parts that have notes.
    for name, options in [("channel 5", ["--channel", "5"]), ("the tempo track", ["--track", "1"]),
                          ("the drums up 100", ["--track", "4", "--transpose", "100"])]:
        out = os.path.join(work, "empty-part.wav")
        result = render(host, probe, song, out, options)
        expected = "moves every note" if "--transpose" in options else "channels with notes: 1 2 10; tracks with notes: 2 3 4"
        if result.returncode != 2 or expected not in result.stderr or os.path.exists(out):
            failures.append(f"{name}: exit {result.returncode}, {result.stderr.strip()!r}; expected 2, {expected!r} "
                            "and no file")
        print(f"{name}: refused: {result.stderr.strip().splitlines()[-1]}")
    return failures


def check_summary(host, song):
    failures = []
    result = subprocess.run([host, "midi", song, "--json"], capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        return [f"midi: exit {result.returncode}: {result.stderr.strip()}"]
    info = json.loads(result.stdout)
    got = [(t["number"], t["name"], t["channels"], t["notes"], t.get("lowest"), t.get("highest")) for t in info["tracks"]]
    expected = [(1, "Tempo", [], 0, None, None), (2, "Bass", [2], 6, 36, 45), (3, "Lead", [1], 3, 72, 79),
                (4, "Drums", [10], 3, 36, 36)]
    if got != expected:
        failures.append(f"midi tracks {got}, expected {expected}")
    if [c["number"] for c in info["channels"]] != [1, 2, 10]:
        failures.append(f"midi channels {[c['number'] for c in info['channels']]}, expected [1, 2, 10]")
    tempo = [(float(p["beat"]), float(p["seconds"]), float(p["bpm"])) for p in info["tempoMap"]]
    if tempo != [(0.0, 0.0, FIRST_TEMPO), (CHANGE_BEAT, seconds_at(CHANGE_BEAT), SECOND_TEMPO)]:
        failures.append(f"midi tempo map {tempo}")
    if abs(float(info["lastEventSeconds"]) - last_event_seconds()) > 1e-6:
        failures.append(f"midi last event at {info['lastEventSeconds']} s, expected {last_event_seconds():.6f}")
    if not any("announces 5 tracks" in w for w in info["warnings"]) or "announces 5 tracks" not in result.stderr:
        failures.append(f"midi: the header's track count is not warned about: {info['warnings']}")
    text = subprocess.run([host, "midi", song], capture_output=True, text=True, timeout=60).stdout
    if '"Bass"' not in text or "C2-A2 (36-45)" not in text:
        failures.append(f"midi text does not show the bass part and its range:\n{text}")
    print(f"midi: {len(info['tracks'])} tracks, channels {[c['number'] for c in info['channels']]}, "
          f"last event {info['lastEventSeconds']} s")
    return failures


def check_gorak_part(host, gorak, song, work):
    """The bass track of the song renders as a file that holds only the tempo and the bass."""
    bass_only = os.path.join(work, "bass-only.mid")
    write_song(bass_only, [2])
    options = ["--seconds", str(last_event_seconds() + TAIL)]
    renders = {}
    for name, midi, extra in [("part", song, ["--track", "2"]), ("alone", bass_only, []), ("song", song, [])]:
        out = os.path.join(work, f"gorak-{name}.wav")
        result = render(host, gorak, midi, out, options + extra, rate=44100, block=512)
        if result.returncode != 0:
            return [f"Gorak {name}: exit {result.returncode}: {result.stderr.strip()}"]
        renders[name] = read_wav(out)[1]
    failures = []
    if renders["part"] != renders["alone"]:
        failures.append("Gorak: --track 2 does not render as the bass alone")
    if renders["part"] == renders["song"]:
        failures.append("Gorak: --track 2 renders as the whole song")
    print(f"Gorak: --track 2 equals the bass alone over {len(renders['part']) // 2} frames")
    return failures


def main():
    host, probe, gorak, work = sys.argv[1:5]
    os.makedirs(work, exist_ok=True)
    song = os.path.join(work, "song.mid")
    write_song(song, [2, 3, 4], announced=5)
    failures = check_probe_parts(host, probe, song, work) + check_summary(host, song)
    failures += check_gorak_part(host, gorak, song, work)
    for failure in failures:
        print(failure)
    print("every part as expected" if not failures else f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
