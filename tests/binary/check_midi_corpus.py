#!/usr/bin/env python3
"""Real-world MIDI files that nobody here wrote (the OpenMSX music set of Debian's
openttd-openmsx package, songs by several composers made with several programs), played through
the plug-in by `gorak-host render`: every file parses, `gorak-host midi` gives the length its own
tempo map gives (read here independently), the render has that length plus the tail, and every
sample is finite.

    check_midi_corpus.py GORAK_HOST PLUGIN CORPUS_DIRECTORY [MAX_FILES]

The renders go to standard output and are read from the pipe: no file is written.
"""
import array
import concurrent.futures
import glob
import json
import math
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from midi_files import read_timing  # noqa: E402

RATE = 22050
TAIL = 1.0
WORKERS = 4
# gorak-host counts in doubles and rounds to whole frames; the two readers agree to far better.
SECONDS_TOLERANCE = 1e-6


def check_file(host, plugin, path):
    failures = []
    name = os.path.basename(path)
    expected_seconds, tempos, division, tracks = read_timing(path)
    summary = subprocess.run([host, "midi", path, "--json"], capture_output=True, text=True, timeout=60)
    if summary.returncode != 0:
        return [f"{name}: midi exit {summary.returncode}: {summary.stderr.strip()}"], ""
    info = json.loads(summary.stdout)
    if abs(float(info["lastEventSeconds"]) - expected_seconds) > SECONDS_TOLERANCE:
        failures.append(f"{name}: midi says the last event is at {info['lastEventSeconds']} s, its tempo map "
                        f"gives {expected_seconds:.6f} s")
    if len(info["tracks"]) != tracks or info["ticksPerBeat"] != division:
        failures.append(f"{name}: {len(info['tracks'])} tracks at {info['ticksPerBeat']} ticks, expected {tracks} "
                        f"at {division}")
    render = subprocess.run([host, "render", plugin, "--midi", path, "--out", "-", "--sr", str(RATE), "--tail",
                             str(TAIL)], capture_output=True, timeout=300)
    if render.returncode != 0:
        return failures + [f"{name}: render exit {render.returncode}: {render.stderr.decode(errors='replace')}"], ""
    data = render.stdout
    frames = int((expected_seconds + TAIL) * RATE + 0.5)
    fact_frames = struct.unpack_from("<I", data, 46)[0]
    data_bytes = struct.unpack_from("<I", data, 54)[0]
    if data[:4] != b"RIFF" or fact_frames != frames or data_bytes != 8 * frames or len(data) != 58 + 8 * frames:
        failures.append(f"{name}: {fact_frames} frames in the header, {(len(data) - 58) // 8} in the stream, "
                        f"expected {frames}")
    samples = array.array("f")
    samples.frombytes(data[58:58 + 8 * frames])
    total = sum(samples)  # NaN and infinities carry through the sum; finite audio stays small
    peak = max(samples, default=0.0)
    if not math.isfinite(total):
        failures.append(f"{name}: samples that are not finite")
    if not peak > 0.0:
        failures.append(f"{name}: silent")
    return failures, (f"{name}: {len(info['tracks'])} tracks, {len(tempos)} tempo changes, last event "
                      f"{expected_seconds:.3f} s, {frames} frames at {RATE} Hz, peak {peak:.3f}")


def main():
    host, plugin, corpus = sys.argv[1], sys.argv[2], sys.argv[3]
    limit = int(sys.argv[4]) if len(sys.argv) > 4 else None
    files = sorted(glob.glob(os.path.join(corpus, "*.mid")))[:limit]
    if not files:
        print(f"no MIDI files in {corpus}: install Debian's openttd-openmsx (./build.sh test does)")
        return 1
    failures = []
    with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
        for file_failures, line in pool.map(lambda path: check_file(host, plugin, path), files):
            failures += file_failures
            if line:
                print(line)
    for failure in failures:
        print(failure)
    print(f"{len(files)} files: " + ("every one parses, has its tempo map's length and renders finite"
                                     if not failures else f"{len(failures)} failures"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
