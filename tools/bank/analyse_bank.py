#!/usr/bin/python3
"""Design aid for the factory bank: plays programs through the plug-in binary with gorak-host on
three phrases (a staccato bass line, a legato melody, a 3 s held note; 44.1 kHz, 120 BPM; see
phrases.py), measures each one, and prints a table. It can also write the measures as JSON and
draw a contact sheet of spectrograms as a PNG. Needs Debian's python3-numpy and python3-scipy,
and for the sheet python3-matplotlib and python3-pil.

    analyse_bank.py [--host GORAK_HOST] [--plugin PLUGIN] [--programs 1,5,30-33]
                    [--param PROGRAM:INDEX=VALUE ...] [--json FILE] [--sheet FILE.png]
                    [--against FILE.json] [--jobs N]

Columns (measures.py has the details):
  LUFS   integrated loudness of the three phrases (ITU-R BS.1770, gated)
  dBTP   the highest true peak (4x oversampled) on any phrase
  DC     the largest channel mean over a phrase's sounding part; DC% that mean against the RMS
  mono   loudness lost in the mono sum (LU); corr the L/R correlation
  Hz     spectral centroid of the legato phrase
  sweep  how far the centroid of the held note falls (octaves)
  att    the held note's attack (s); hold its level at the end against its start (dB)
  glide  the time the legato phrase's first glide takes, played without effects (s; 0 to 0.03: none)
  echo   the strongest repeat after the held note's release (s after it / dB against the peak)
  tail   seconds from that release until the sound stays 40 dB down
  rep    spread of the twelve repeats of one staccato note (dB)
  twin   the nearest other program and its distance (dB)

--param changes values of one program for this run only, to try a re-voicing without a build.
--against takes an earlier --json run: programs not measured now are taken from it when nearest
twins are sought, and each program whose figures changed gets a second row with the old ones.
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

import numpy as np
from scipy.io import wavfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import measures  # noqa: E402
from phrases import (GLIDE_PROBE, GLIDE_PROBE_PARAMETERS, PHRASES, SAMPLE_RATE, TAIL_SECONDS,  # noqa: E402
                     TEMPO)

REPOSITORY = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEFAULT_HOST = os.path.join(REPOSITORY, "build", "release", "out", "gorak-host")
DEFAULT_PLUGIN = os.path.join(REPOSITORY, "build", "release", "out", "Gorak.so")


def program_names(host, plugin):
    info = json.loads(subprocess.run([host, "info", plugin, "--json"], check=True, capture_output=True,
                                     text=True).stdout)
    return {entry["index"]: entry["indexedName"] for entry in info["programs"]}


def render(host, plugin, program, phrase, parameters, directory):
    handle, path = tempfile.mkstemp(prefix=f"{program}-{phrase.name}-", suffix=".wav", dir=directory)
    os.close(handle)
    command = [host, "render", plugin, "--program", str(program), "--notes", phrase.note_string(),
               "--tempo", str(TEMPO), "--sr", str(SAMPLE_RATE), "--tail", str(TAIL_SECONDS), "--out", path]
    for index, value in parameters:
        command += ["--param", f"{index}={value}"]
    subprocess.run(command, check=True, capture_output=True)
    rate, audio = wavfile.read(path)
    os.remove(path)
    if rate != SAMPLE_RATE or audio.ndim != 2 or audio.shape[1] != 2:
        raise RuntimeError(f"{path}: not a stereo render at {SAMPLE_RATE} Hz")
    return audio.astype(np.float64)


def analyse_program(host, plugin, program, parameters, directory, want_tile):
    renders = {p.name: render(host, plugin, program, p, parameters, directory) for p in PHRASES}
    renders[GLIDE_PROBE.name] = render(host, plugin, program, GLIDE_PROBE, parameters + GLIDE_PROBE_PARAMETERS,
                                       directory)
    result = measures.measure(renders)
    tile = None
    if want_tile:
        import spectrogram_sheet
        tile = spectrogram_sheet.tile(renders)
    return program, result, tile


def analyse(host, plugin, programs, parameters=None, jobs=None, want_tiles=False):
    """Measures (and tiles) of the given programs: dicts program -> result and program -> tile."""
    parameters = parameters or {}
    results, tiles = {}, {}
    with tempfile.TemporaryDirectory(prefix="gorak-bank-") as directory:
        with concurrent.futures.ProcessPoolExecutor(max_workers=jobs or len(os.sched_getaffinity(0))) as pool:
            futures = [pool.submit(analyse_program, host, plugin, program, parameters.get(program, []),
                                   directory, want_tiles) for program in programs]
            for future in futures:
                program, result, tile = future.result()
                results[program] = result
                tiles[program] = tile
    return results, tiles


def parse_programs(text):
    programs = []
    for part in text.split(","):
        if "-" in part:
            first, last = part.split("-")
            programs += range(int(first), int(last) + 1)
        elif part:
            programs.append(int(part))
    return programs


def parse_parameters(settings):
    parameters = {}
    for setting in settings:
        program, assignment = setting.split(":", 1)
        index, value = assignment.split("=")
        parameters.setdefault(int(program), []).append((int(index), float(value)))
    return parameters


def to_json(result):
    out = dict(result)
    out["features"] = {key: (value.tolist() if isinstance(value, np.ndarray) else value)
                       for key, value in result["features"].items()}
    return out


def from_json(result):
    out = dict(result)
    out["features"] = {key: (np.array(value) if isinstance(value, list) else value)
                       for key, value in result["features"].items()}
    return out


def row_cells(result, twin):
    echo = result["echo"]
    return [
        f"{result['lufs']:6.1f}", f"{result['true_peak']:5.1f}", f"{result['dc']:+6.3f}",
        f"{100 * result['dc_ratio']:3.0f}", f"{result['mono_loss']:4.1f}", f"{result['correlation']:+5.2f}",
        f"{result['lead_centroid']:5.0f}", f"{result['sweep']:+4.1f}", f"{result['attack']:4.2f}",
        f"{result['hold']:+5.1f}", f"{result['glide']:4.2f}", f"{echo[0]:4.2f}/{echo[1]:+4.0f}" if echo else "    -    ",
        f"{result['tail']:4.1f}", f"{result['repeat_spread']:4.1f}", f"{twin[0]:2d}/{twin[1]:4.1f}" if twin else "   -   ",
    ]


HEADER = ["LUFS", "dBTP", "DC", "DC%", "mono", "corr", "Hz", "sweep", "att", "hold", "glide", "echo", "tail", "rep",
          "twin"]


def print_table(results, names, nearest, before=None, before_nearest=None, out=sys.stdout):
    out.write(f"{'#':>2} {'name':<23} " + " ".join(HEADER) + "\n")
    for program in sorted(results):
        cells = row_cells(results[program], nearest[program])
        out.write(f"{program:2d} {names[program]:<23} " + " ".join(cells) + "\n")
        if before and program in before:
            old = row_cells(before[program], before_nearest[program])
            if old != cells:
                out.write(f"{'':2} {'  before':<23} " + " ".join(old) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--host", default=DEFAULT_HOST)
    parser.add_argument("--plugin", default=DEFAULT_PLUGIN)
    parser.add_argument("--programs", default="0-63")
    parser.add_argument("--param", action="append", default=[], metavar="PROGRAM:INDEX=VALUE")
    parser.add_argument("--json", help="write the measures to this file")
    parser.add_argument("--sheet", help="draw the contact sheet of spectrograms into this PNG")
    parser.add_argument("--against", help="an earlier --json file to compare with")
    parser.add_argument("--jobs", type=int, default=None)
    args = parser.parse_args()

    names = program_names(args.host, args.plugin)
    programs = parse_programs(args.programs)
    results, tiles = analyse(args.host, args.plugin, programs, parse_parameters(args.param), args.jobs,
                             want_tiles=bool(args.sheet))
    before = None
    pool = dict(results)
    if args.against:
        with open(args.against) as f:
            before = {int(k): from_json(v) for k, v in json.load(f).items()}
        for program, result in before.items():
            pool.setdefault(program, result)
    nearest = measures.nearest_twins(pool)
    before_nearest = measures.nearest_twins(before) if before else None
    print_table(results, names, nearest, before, before_nearest)
    if args.json:
        with open(args.json, "w") as f:
            json.dump({program: to_json(result) for program, result in results.items()}, f)
    if args.sheet:
        import spectrogram_sheet
        spectrogram_sheet.draw_sheet(tiles, names, args.sheet)


if __name__ == "__main__":
    main()
