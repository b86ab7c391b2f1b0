#!/usr/bin/env python3
"""`gorak-host render` through a plug-in binary: the WAV files have the format and the length
the options ask for, every sample is finite, the accumulating call gives what processReplacing
gives, and the plug-in asks for the host's time once per block. The 24- and 16-bit PCM files
hold the float render within their dither, sox reads every format as written, and a render to
standard output is the same file byte for byte.

    check_render.py GORAK_HOST PLUGIN WORK_DIRECTORY
"""
import array
import math
import os
import re
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from midi_files import name_event, tempo_event, write_file  # noqa: E402


def write_tempo_change_file(path):
    """Format 1, 480 ticks a beat: 120 BPM for 4 beats (2 s), then 60 BPM; the last note ends at
    beat 6, 4 s in. The note track uses running status and holds a sysex message and meta events,
    none of which reach the plug-in: 6 channel messages do."""
    tempo = [(0, tempo_event(120)), (4 * 480, tempo_event(60))]
    notes = [(0, name_event("bass")), (0, bytes([0xC0, 15])), (0, bytes([0x90, 45, 100])),
             (480, bytes([57, 127])),  # running status
             (0, bytes([0xF0, 3, 0x7E, 0x00, 0xF7])), (1000, bytes([0xB0, 7, 90])), (440, bytes([0x80, 45, 0])),
             (960, bytes([0x80, 57, 0]))]
    write_file(path, [tempo, notes])


def read_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = {
        "riff": data[0:4], "riff_size": struct.unpack_from("<I", data, 4)[0], "wave": data[8:12],
        "fmt": data[12:16], "format": struct.unpack_from("<H", data, 20)[0],
        "channels": struct.unpack_from("<H", data, 22)[0], "rate": struct.unpack_from("<I", data, 24)[0],
        "byte_rate": struct.unpack_from("<I", data, 28)[0], "block_align": struct.unpack_from("<H", data, 32)[0],
        "bits": struct.unpack_from("<H", data, 34)[0],
    }
    position = 12
    chunks = {}
    while position + 8 <= len(data):
        tag, size = data[position:position + 4], struct.unpack_from("<I", data, position + 4)[0]
        chunks[tag] = data[position + 8:position + 8 + size]
        position += 8 + size + (size & 1)
    fields["file_size"] = len(data)
    samples = array.array("f")
    samples.frombytes(chunks.get(b"data", b""))
    if sys.byteorder != "little":
        samples.byteswap()
    fields["fact_frames"] = struct.unpack("<I", chunks[b"fact"])[0] if b"fact" in chunks else None
    return fields, samples


def pcm_samples(path, bits):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or struct.unpack_from("<H", data, 20)[0] != 1 or struct.unpack_from("<H", data, 34)[0] != bits:
        raise ValueError(f"{path}: not {bits}-bit PCM")
    width = bits // 8
    body = data[44:44 + struct.unpack_from("<I", data, 40)[0]]
    return [int.from_bytes(body[i:i + width], "little", signed=True) for i in range(0, len(body), width)]


def check_formats(host, plugin, work, notes):
    failures = []
    renders = {}
    for name in ("float", "pcm24", "pcm16"):
        out = os.path.join(work, f"format-{name}.wav")
        result = subprocess.run([host, "render", plugin, "--notes", notes, "--format", name, "--out", out],
                                capture_output=True, text=True)
        if result.returncode != 0:
            failures.append(f"--format {name}: exit {result.returncode}: {result.stderr.strip()}")
            continue
        renders[name] = out
        soxi = {flag: subprocess.run(["soxi", flag, out], capture_output=True, text=True).stdout.strip()
                for flag in ("-r", "-c", "-s", "-b", "-e")}
        expected = {"-r": "44100", "-c": "2", "-s": str(int(3.375 * 44100 + 0.5)),
                    "-b": {"float": "32", "pcm24": "24", "pcm16": "16"}[name],
                    "-e": "Floating Point PCM" if name == "float" else "Signed Integer PCM"}
        if soxi != expected:
            failures.append(f"--format {name}: soxi reads {soxi}, expected {expected}")
        print(f"--format {name}: soxi reads {soxi['-b']}-bit {soxi['-e']}, {soxi['-s']} frames")
    if len(renders) == 3:
        _, reference = read_wav(renders["float"])
        for name, bits in (("pcm24", 24), ("pcm16", 16)):
            steps = 2 ** (bits - 1)
            codes = pcm_samples(renders[name], bits)
            errors = [abs(code - x * steps) for code, x in zip(codes, reference)]
            mean = sum(code - x * steps for code, x in zip(codes, reference)) / len(codes)
            if len(codes) != len(reference) or max(errors) >= 1.5 or abs(mean) > 0.05:
                failures.append(f"{name}: largest error {max(errors):.3f} steps, mean {mean:.4f}; expected below 1.5 "
                                "and near 0 (TPDF dither of one step)")
            print(f"{name}: within {max(errors):.3f} steps of the float render, mean error {mean:+.4f}")
    piped = subprocess.run([host, "render", plugin, "--notes", notes, "--out", "-", "-v"], capture_output=True)
    if "float" in renders:
        with open(renders["float"], "rb") as f:
            on_disk = f.read()
        if piped.returncode != 0 or piped.stdout != on_disk:
            failures.append(f"--out -: exit {piped.returncode}, {len(piped.stdout)} bytes, the file has {len(on_disk)}")
        if b"frames" not in piped.stderr or b"host callbacks" not in piped.stderr:
            failures.append("--out -: the summary is not on standard error")
    return failures


def main():
    host, plugin, work = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(work, exist_ok=True)
    midi = os.path.join(work, "tempo-change.mid")
    write_tempo_change_file(midi)
    notes = "A2:0:1.1 C3:1:0.5@127 E3:1.75:1"  # the last note ends at beat 2.75

    def frames_of(seconds, rate=44100):
        return int(seconds * rate + 0.5)

    # (name, options, sample rate, frames expected, events expected, block size)
    cases = [
        ("notes-default", ["--notes", notes], 44100, frames_of(1.375 + 2.0), 6, 512),
        ("notes-seconds", ["--notes", notes, "--sr", "48000", "--block", "100", "--seconds", "1.5"],
         48000, 72000, 6, 100),
        ("notes-tempo", ["--notes", notes, "--tempo", "60", "--tail", "0.5", "--block", "4096"],
         44100, frames_of(2.75 + 0.5), 6, 4096),
        ("midi-tempo-change", ["--midi", midi, "--tail", "1", "--program", "15", "--keep-program-changes",
                               "--param", "CUTOFF12=0.4", "--param", "61=0.8"], 44100, 5 * 44100, 6, 512),
        ("notes-accumulate", ["--notes", notes, "--accumulate"], 44100, frames_of(1.375 + 2.0), 6, 512),
        ("silence", ["--seconds", "0.01", "--block", "64"], 44100, 441, 0, 64),
    ]
    failures = []
    rendered = {}
    for name, options, rate, frames, events, block in cases:
        out = os.path.join(work, name + ".wav")
        result = subprocess.run([host, "render", plugin, "--out", out, "--verbose"] + options, capture_output=True,
                                text=True)
        if result.returncode != 0:
            failures.append(f"{name}: exit {result.returncode}: {result.stderr.strip()}")
            continue
        fields, samples = read_wav(out)
        expected = {"riff": b"RIFF", "riff_size": fields["file_size"] - 8, "wave": b"WAVE", "fmt": b"fmt ",
                    "format": 3, "channels": 2, "rate": rate, "byte_rate": rate * 8, "block_align": 8,
                    "bits": 32, "fact_frames": frames}
        for key, value in expected.items():
            if fields[key] != value:
                failures.append(f"{name}: {key} is {fields[key]!r}, expected {value!r}")
        if len(samples) != 2 * frames:
            failures.append(f"{name}: {len(samples) // 2} frames, expected {frames}")
        if not all(math.isfinite(s) for s in samples):
            failures.append(f"{name}: samples that are not finite")
        match = re.search(r"(\d+) events", result.stdout)
        if not match or int(match.group(1)) != events:
            failures.append(f"{name}: events {match.group(1) if match else '?'}, expected {events}")
        time_requests = re.search(r"audioMasterGetTime x(\d+)", result.stdout)
        blocks = -(-frames // block)
        if not time_requests or int(time_requests.group(1)) != blocks:
            failures.append(f"{name}: {time_requests.group(1) if time_requests else 'no'} time requests "
                            f"for {blocks} blocks")
        rendered[name] = samples
        print(f"{name}: {frames} frames, {os.path.getsize(out)} bytes")
    if "notes-default" in rendered and "notes-accumulate" in rendered:
        if rendered["notes-default"] != rendered["notes-accumulate"]:
            failures.append("the accumulating process gives other samples than processReplacing")
    bad = subprocess.run([host, "render", plugin, "--out", os.path.join(work, "x.wav"), "--notes", "60:0"],
                         capture_output=True, text=True)
    if bad.returncode != 2 or "60:0" not in bad.stderr:
        failures.append(f"a malformed note string: exit {bad.returncode}, {bad.stderr.strip()!r}")
    failures += check_formats(host, plugin, work, notes)
    for failure in failures:
        print(failure)
    print("all renders as expected" if not failures else f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
