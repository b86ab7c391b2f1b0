#!/usr/bin/python3
"""Design aid for the factory bank: plays programs through the plug-in binary with gorak-host on
the phrases of phrases.py (44.1 kHz): three design phrases at 120 BPM (a staccato bass line, a
legato melody, a 3 s held note) and a spread of lines from E1 to C5, 80 to 160 BPM, velocities 40
to 127, staccato and legato. It measures each program and prints two tables: its character on the
design phrases, and the figures the limits of limits.py bind, the worst over every phrase, with
the phrase that gave them and "!" where a limit is broken. It can also write the measures as JSON
and draw a contact sheet of spectrograms as a PNG. Needs Debian's python3-numpy and
python3-scipy, and for the sheet python3-matplotlib and python3-pil.

    analyse_bank.py [--host GORAK_HOST] [--plugin PLUGIN] [--programs 1,5,30-33]
                    [--param PROGRAM:PARAMETER=VALUE ...] [--json FILE] [--sheet FILE.png]
                    [--against FILE.json] [--jobs N]

Character, on the design phrases (measures.py has the details):
  LUFS   integrated loudness of the three phrases (ITU-R BS.1770, gated)
  corr   the L/R correlation
  Hz     spectral centroid of the legato phrase
  sweep  how far the centroid of the held note falls (octaves)
  att    the held note's attack (s); hold its level at the end against its start (dB)
  glide  the time the legato phrase's first glide takes, played without effects (s; 0 to 0.03: none)
  echo   the strongest repeat after the held note's release (s after it / dB against the peak)
  tail   seconds from that release until the sound stays 40 dB down
  rep    spread of the twelve repeats of one staccato note (dB)

Limits, the worst over every phrase (after each, the phrase that gave it):
  dBTP   the highest true peak (4x oversampled)
  DC     the largest channel mean over a phrase's sounding part; DC% that mean against the RMS
  mono   loudness lost in the mono sum (LU)
  <20Hz  the share of the energy below 20 Hz (%)
  rep    basses: the largest spread of the repeats of one note at one velocity (dB)
  gap    basses: how far the loudest rest of a staccato line stays below its notes (dB)
  twin   the nearest other program and its distance (dB)

--param changes a value of one program for this run only, to try a re-voicing without a build;
PARAMETER is the parameter's number or its name (CUTOFF12).
--against takes an earlier --json run: programs not measured now are taken from it for the
median loudness and the nearest twins, and each program whose figures changed gets a second row
with the old ones.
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

import limits  # noqa: E402
import measures  # noqa: E402
from phrases import ALL, GLIDE_PROBE, GLIDE_PROBE_PARAMETERS, SAMPLE_RATE, TAIL_SECONDS  # noqa: E402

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
               "--tempo", f"{phrase.tempo:g}", "--sr", str(SAMPLE_RATE), "--tail", str(TAIL_SECONDS), "--out", path]
    for index, value in parameters:
        command += ["--param", f"{index}={value}"]
    subprocess.run(command, check=True, capture_output=True)
    rate, audio = wavfile.read(path)
    os.remove(path)
    if rate != SAMPLE_RATE or audio.ndim != 2 or audio.shape[1] != 2:
        raise RuntimeError(f"{path}: not a stereo render at {SAMPLE_RATE} Hz")
    return audio.astype(np.float64)


def analyse_program(host, plugin, program, parameters, directory, want_tile):
    renders = {p.name: render(host, plugin, program, p, parameters, directory) for p in ALL}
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
        parameter, value = assignment.split("=")
        parameters.setdefault(int(program), []).append((parameter, float(value)))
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


def character_cells(result, twin, broken):
    echo = result["echo"]
    return [
        f"{result['lufs']:6.1f}" + mark(broken, "lufs"), f"{result['correlation']:+5.2f}",
        f"{result['lead_centroid']:5.0f}" + mark(broken, "lead_centroid"), f"{result['sweep']:+4.1f}",
        f"{result['attack']:4.2f}" + mark(broken, "attack"), f"{result['hold']:+5.1f}" + mark(broken, "hold"),
        f"{result['glide']:4.2f}" + mark(broken, "glide"),
        f"{echo[0]:4.2f}/{echo[1]:+4.0f}" if echo else "    -    ", f"{result['tail']:4.1f}",
        f"{result['repeat_spread']:4.1f}",
    ]


CHARACTER_HEADER = ["  LUFS ", " corr", "   Hz ", "sweep", " att ", " hold ", "glide", "  echo   ", "tail", " rep"]


def limit_cells(program, result, twin, broken):
    bass = program in limits.BASSES
    return [
        f"{result['true_peak']:5.1f}{mark(broken, 'true_peak')} {result['true_peak_phrase']:<15}",
        f"{result['dc']:+6.3f}{mark(broken, 'dc')} {100 * result['dc_ratio']:3.0f}{mark(broken, 'dc_ratio')}",
        f"{result['mono_loss']:4.1f}{mark(broken, 'mono_loss')} {result['mono_loss_phrase']:<15}",
        f"{100 * result['sub_share']:3.0f}{mark(broken, 'sub_share')} {result['sub_share_phrase']:<15}",
        f"{result['bass_repeat_spread']:4.1f}{mark(broken, 'bass_repeat_spread')}" if bass else "  -  ",
        f"{result['gap_clearance']:5.1f}{mark(broken, 'gap_clearance')}" if bass else "   -  ",
        f"{twin[0]:2d}/{twin[1]:4.1f}{mark(broken, 'twin')}" if twin else "   -    ",
    ]


LIMIT_HEADER = [f"{'dBTP':<22}", "  DC    DC% ", f"{'mono':<21}", f"{'<20Hz':<20}", " rep ", " gap  ", " twin"]


def mark(broken, key):
    return "!" if key in broken else " "


def print_tables(results, names, nearest, failures, before=None, before_nearest=None, out=sys.stdout):
    broken = {}
    for program, key, _ in failures:
        broken.setdefault(program, set()).add(key)
    for title, header, cells in (
            ("Character, on the design phrases", CHARACTER_HEADER,
             lambda p, r, twin, b: character_cells(r, twin, b)),
            (f"Limits, the worst over {len(ALL)} phrases: true peak <= {limits.TRUE_PEAK_CEILING_DB} dBTP, "
             f"|DC| <= {limits.DC_CEILING} and <= {100 * limits.DC_SHARE_CEILING:.0f} % of the RMS, mono loss <= "
             f"{limits.MONO_LOSS_CEILING_DB} dB, <= {100 * limits.SUB_BASS_SHARE_CEILING:.0f} % below 20 Hz; basses: "
             f"repeats within {limits.REPEAT_SPREAD_CEILING_DB} dB, rests {limits.GAP_CLEARANCE_FLOOR_DB:g} dB below "
             f"the notes ({limits.ECHO_GAP_CLEARANCE_FLOOR_DB:g} for the echo basses); twins >= "
             f"{limits.TWIN_DISTANCE_DB} dB apart ("
             + ", ".join(f"{a}/{b}" for a, b in limits.TWIN_PAIRS) + f" >= {limits.TWIN_PAIRS_APART_DB}); "
             f"programs {', '.join(str(p) for p in sorted(limits.PUBLISHED))} are shown, not bound",
             LIMIT_HEADER, limit_cells)):
        out.write(title + "\n")
        out.write(f"{'#':>2} {'name':<23} " + " ".join(header) + "\n")
        for program in sorted(results):
            row = cells(program, results[program], nearest.get(program), broken.get(program, set()))
            out.write(f"{program:2d} {names[program]:<23} " + " ".join(row) + "\n")
            if before and program in before:
                old = cells(program, before[program], before_nearest.get(program), set())
                if [c.replace("!", " ") for c in row] != old:
                    out.write(f"{'':2} {'  before':<23} " + " ".join(old) + "\n")
        out.write("\n")
    for _, _, text in failures:
        out.write(f"broken: {text}\n")
    designed = [p for p in limits.DESIGNED if p in results]
    out.write(f"{len(designed)} designed programs measured, {len(failures)} limits broken\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--host", default=DEFAULT_HOST)
    parser.add_argument("--plugin", default=DEFAULT_PLUGIN)
    parser.add_argument("--programs", default="0-63")
    parser.add_argument("--param", action="append", default=[], metavar="PROGRAM:PARAMETER=VALUE")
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
    failures = limits.check(results, names, pool)
    nearest = limits.nearest_twins(pool)
    before_nearest = limits.nearest_twins(before) if before else None
    print_tables(results, names, nearest, failures, before, before_nearest)
    if args.json:
        with open(args.json, "w") as f:
            json.dump({program: to_json(result) for program, result in results.items()}, f)
    if args.sheet:
        import spectrogram_sheet
        spectrogram_sheet.draw_sheet(tiles, names, args.sheet)


if __name__ == "__main__":
    main()
