#!/usr/bin/env python3
"""What gorak-host says, case by case, through the built binary: the program asked for plays
and the file's program changes it overrides are named; what cannot give the file that was asked
for is refused or warned about with a status that is not 0; a plug-in file of another platform,
a cut one or no plug-in at all is named for what it is before it is loaded; stray words and
misspelt options get the nearest meaning; a usage error prints one usage line; every help text
starts with what the command does; --quiet, --verbose, levels in dBFS and dBTP; a MIDI input
too large or endless is refused; on a terminal a long render shows its progress.

    check_messages.py GORAK_HOST GORAK_PLUGIN DEMO_MID WORK_DIRECTORY
"""
import os
import pty
import re
import select
import signal
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from check_render import read_wav  # noqa: E402
from midi_files import write_file  # noqa: E402

SUCCESS, PLUGIN_FAILURE, USAGE, INPUT_OUTPUT = 0, 1, 2, 4
NOTE = ["--notes", "C2:0:1"]
# How long the terminal test waits for the progress line; it appears after one second.
PROGRESS_WAIT_SECONDS = 60


def fake_elf(machine):
    """The 64-byte header of a 64-bit little-endian shared object for another processor."""
    return b"\x7fELF" + bytes([2, 1, 1, 0]) + bytes(8) + struct.pack("<HHI", 3, machine, 1) + bytes(40)


def fake_dll(machine):
    """A DOS stub pointing at a PE header of a DLL with no sections."""
    return (b"MZ" + bytes(58) + struct.pack("<I", 64) + b"PE\0\0"
            + struct.pack("<HHIIIHH", machine, 0, 0, 0, 0, 0, 0x2022))


def make_inputs(work, gorak):
    paths = {name: os.path.join(work, name) for name in (
        "song.mid", "no-notes.mid", "Cut.so", "Other.so", "Plugin.dll", "out.wav", "fifo.mid", "huge.mid")}
    # Notes on channel 1 (track 2); channel 8 holds only a program change and a controller (track 3).
    write_file(paths["song.mid"], [[(0, bytes([0x90, 48, 100])), (480, bytes([0x80, 48, 0]))],
                                   [(0, bytes([0xC7, 5])), (240, bytes([0xB7, 7, 90]))]])
    write_file(paths["no-notes.mid"], [[(0, bytes([0xB0, 7, 100])), (480, bytes([0xC0, 3]))]])
    with open(gorak, "rb") as f:
        start = f.read(20000)
    with open(paths["Cut.so"], "wb") as f:
        f.write(start)
    with open(paths["Other.so"], "wb") as f:
        f.write(fake_elf(243))  # RISC-V
    with open(paths["Plugin.dll"], "wb") as f:
        f.write(fake_dll(0x8664))
    with open(paths["huge.mid"], "wb") as f:
        f.truncate(5 << 30)  # sparse: 5 GiB that take no room
    return paths


def cases(gorak, demo, paths, lv2_bundle):
    out = paths["out.wav"]
    render = ["render", gorak]
    demo_note = ('note: --program 43 plays 43 "DryBass [K7]" throughout; the program change of ' + demo
                 + " is left out (program 15 at 0.000 s on track 2, channel 1); --keep-program-changes plays it")
    # (what, arguments, status, texts stderr holds, texts stdout holds, texts stderr must not hold)
    return [
        # What it plays is what was asked for.
        ("--program wins over the file", render + ["--midi", demo, "-p", "43", "-o", out], SUCCESS, [demo_note],
         ['program 43 "DryBass [K7]"'], []),
        ("--keep-program-changes plays them", render + ["--midi", demo, "-p", "43", "--keep-program-changes", "-o", out],
         SUCCESS, [], ["and the file's program changes to 15"], ["left out"]),
        ("a program by the start of its name, in any case", render + NOTE + ["-p", "cat", "-o", out], SUCCESS, [],
         ['program 4 "Cat Bass [TY]"'], []),
        ("a name that begins like a number", render + NOTE + ["-p", "303", "-o", out], SUCCESS, [],
         ['program 15 "303 [TY]"'], []),
        ("a name that two programs begin with", render + NOTE + ["-p", "resowave", "-o", out], USAGE,
         ['2 programs begin so: 11 "Resowave [TY]", 12 "Resowave 2 [TY]"'], [], []),
        ("a misspelt name", render + NOTE + ["-p", "Cat Base", "-o", out], USAGE,
         ['no program of that name; did you mean 4 "Cat Bass [TY]"?'], [], []),
        ("a negative program", render + NOTE + ["-p", "-1", "-o", out], USAGE,
         ["--program -1: the plug-in has programs 0 to 63"], [], ["1048576"]),
        ("the programs listed", render + ["--list-programs"], SUCCESS, [], ["  4  Cat Bass [TY]", " 63  Init"], []),
        # No silent success.
        ("an MP3 name", render + NOTE + ["-o", os.path.join(os.path.dirname(out), "x.mp3")], USAGE,
         ["gorak-host writes WAV files", "for MP3, pipe the WAV into a converter: --out - | sox -t wav - "], [], []),
        ("a FLAC name", render + NOTE + ["-o", os.path.join(os.path.dirname(out), "x.flac")], USAGE,
         ["for FLAC, pipe the WAV into a converter"], [], []),
        ("a name without an ending", render + NOTE + ["-o", os.path.join(os.path.dirname(out), "x")], USAGE,
         ["a name ending in .wav or .rf64, or - for standard output"], [], []),
        ("a channel with no notes", render + ["--midi", paths["song.mid"], "--channel", "8", "-o", out], USAGE,
         ["--channel 8: that part of", "holds no notes (channels with notes: 1; tracks with notes: 1"], [], []),
        ("a MIDI file with no notes", render + ["--midi", paths["no-notes.mid"], "-o", out], INPUT_OUTPUT,
         ["no-notes.mid holds no notes: nothing to play"], [], []),
        ("an empty note string", render + ["--notes", "", "-o", out], USAGE, ['--notes "" holds no notes'], [], []),
        ("nothing to play", render + ["-o", out], USAGE, ["nothing to play: give --midi FILE.mid or --notes"], [], []),
        ("a length of 0", render + NOTE + ["--seconds", "0", "-o", out], USAGE, ["--seconds 0: give a length above 0"],
         [], []),
        ("a length that ends before the first note", render + ["--notes", "C2:8:1", "--seconds", "1", "-o", out], USAGE,
         ["the render ends at 1.000 s, before the first note at 4.000 s"], [], []),
        ("a rate below the plug-in's", render + NOTE + ["--sr", "1000", "-o", out], USAGE,
         ["--sr 1000: give a whole number from 8000 to 768000 Hz: below 8000 Gorak"], [], []),
        ("the lowest rate", render + NOTE + ["--sr", "8000", "-o", out], SUCCESS, [], ["at 8000 Hz"], []),
        ("notes into silence", render + NOTE + ["--param", "MAIN_VOL=0", "-o", out], PLUGIN_FAILURE,
         ["the output is silent (below -120 dBFS): the plug-in made no sound from 1 note"], [], []),
        ("no notes, silence", render + ["--seconds", "0.5", "-o", out], SUCCESS,
         ["warning: the output is silent (below -120 dBFS): no notes were played"], [], []),
        # No signal as a crash: the file is named for what it is.
        ("a cut plug-in", ["info", paths["Cut.so"]], INPUT_OUTPUT,
         ["Cut.so: a truncated ELF file: its headers point at", "the file holds 20000"], [], []),
        ("a Windows DLL on Linux", ["info", paths["Plugin.dll"]], INPUT_OUTPUT,
         ["Plugin.dll: a Windows DLL (x86-64), which Linux cannot load; on Linux load Plugin.so"], [], []),
        ("a library for another processor", ["render", paths["Other.so"]] + NOTE + ["-o", out], INPUT_OUTPUT,
         ["Other.so: an ELF file for 64-bit RISC-V; this gorak-host runs on 64-bit"], [], []),
        ("a MIDI file as the plug-in", ["info", demo], INPUT_OUTPUT, ["a standard MIDI file, not a plug-in"], [], []),
        ("an LV2 bundle", ["info", lv2_bundle], INPUT_OUTPUT, ["an LV2 bundle (a folder), which gorak-lv2-host plays"],
         [], []),
        # Messages as people expect.
        ("a MIDI file without --midi", render + ["song.mid", "-o", out], USAGE,
         ["song.mid: did you mean --midi song.mid?", "usage: gorak-host render PLUGIN"], [], ["exit status"]),
        ("the plug-in forgotten", ["render", "song.mid", "-o", out], USAGE,
         ["song.mid: give the PLUGIN first, then --midi song.mid"], [], []),
        ("a note string without --notes", render + ["C2:0:1", "-o", out], USAGE,
         ['C2:0:1: did you mean --notes "C2:0:1"?'], [], []),
        ("a misspelt option", render + ["--trak", "3"], USAGE, ["unknown option --trak; did you mean --track?"], [], []),
        ("a long option with one dash", render + ["-out", out], USAGE, ["unknown option -out; did you mean --out?"],
         [], []),
        ("a short option the command lacks", render + ["-x"], USAGE, ["unknown option -x"], [], []),
        ("a misspelt command", ["rendr"], USAGE, ["unknown command rendr; did you mean render?"], [], []),
        ("no command", [], USAGE, ["usage: gorak-host COMMAND"], [], ["exit status"]),
        # Quiet, verbose, levels.
        ("the summary", render + NOTE + ["-o", out], SUCCESS, [],
         [out + ": 110250 frames (2.500 s) at 44100 Hz, 32-bit float", " dBFS, true peak ", " dBTP"],
         ["host callbacks"]),
        ("--quiet", render + ["--midi", demo, "-p", "43", "-q", "-o", out], SUCCESS, [], [], ["note:", "frames"]),
        ("--verbose", render + NOTE + ["-v", "-o", out], SUCCESS, [],
         ["2 events (1 note) in blocks of 512", "host callbacks: audioMasterVersion x1"], []),
        # MIDI inputs too large or endless.
        ("a MIDI file of 5 GiB", ["midi", paths["huge.mid"]], INPUT_OUTPUT,
         ["huge.mid holds 5.37 GB: MIDI files are read up to 64 MiB"], [], []),
        ("an endless stream", render + ["--midi", "/dev/zero", "-o", out], INPUT_OUTPUT,
         ["/dev/zero is a stream that goes on past 64 MiB"], [], []),
        ("a MIDI file through a pipe", ["midi", paths["fifo.mid"]], SUCCESS, [], ["format 1, 2 tracks"], []),
        ("the limit in the help", ["render", "--help"], SUCCESS, [], ["up to 64 MiB"], []),
    ]


def run_case(host, arguments, paths):
    """Runs one case; a case that reads the FIFO gets a writer for it."""
    writer = None
    if paths["fifo.mid"] in arguments:
        if os.path.exists(paths["fifo.mid"]):
            os.remove(paths["fifo.mid"])
        os.mkfifo(paths["fifo.mid"])
        writer = subprocess.Popen(["sh", "-c", f"cat '{paths['song.mid']}' > '{paths['fifo.mid']}'"])
    try:
        return subprocess.run([host] + arguments, capture_output=True, text=True, timeout=120)
    finally:
        if writer:
            writer.wait(timeout=60)


def check_cases(host, gorak, demo, paths, lv2_bundle):
    failures = []
    table = cases(gorak, demo, paths, lv2_bundle)
    for what, arguments, status, errors, outputs, absent in table:
        if os.path.exists(paths["out.wav"]):
            os.remove(paths["out.wav"])
        result = run_case(host, arguments, paths)
        problems = [f"exit {result.returncode}, expected {status}"] if result.returncode != status else []
        problems += [f"stderr lacks {text!r}" for text in errors if text not in result.stderr]
        problems += [f"stdout lacks {text!r}" for text in outputs if text not in result.stdout]
        problems += [f"says {text!r}" for text in absent if text in result.stderr + result.stdout]
        if status == USAGE and result.stderr.count("usage:") > 1:
            problems.append("more than one usage line")
        if status not in (SUCCESS, PLUGIN_FAILURE) and os.path.exists(paths["out.wav"]):
            problems.append("a file was written")
        if problems:
            failures.append(f"{what}: {'; '.join(problems)}\n    stderr: {result.stderr.strip()!r}"
                            f"\n    stdout: {result.stdout.strip()[:400]!r}")
        else:
            said = (result.stderr or result.stdout).strip().splitlines()
            print(f"{what}: exit {result.returncode}: {said[0][:150] if said else '(nothing)'}")
    print(f"{len(table)} cases")
    return failures


def check_programs_change_the_sound(host, gorak, demo, work):
    """The issue this grew from: --program 0, 7 and 43 of the demo gave one file, as its program
    change to 15 won. Now each is its own; with --keep-program-changes the file's change wins."""
    failures = []
    renders = {}
    for program in ("0", "7", "43"):
        for keep in ([], ["--keep-program-changes"]):
            out = os.path.join(work, f"demo-{program}{'-keep' if keep else ''}.wav")
            subprocess.run([host, "render", gorak, "--midi", demo, "-p", program, "-q", "-o", out] + keep, check=True,
                           timeout=120)
            renders[(program, bool(keep))] = read_wav(out)[1]
    if len({tuple(renders[(program, False)]) for program in ("0", "7", "43")}) != 3:
        failures.append("--program 0, 7 and 43 of the demo do not give three different files")
    if len({tuple(renders[(program, True)]) for program in ("0", "7", "43")}) != 1:
        failures.append("with --keep-program-changes the demo's change to 15 should make the three files one")
    print("--program 0, 7 and 43: three different renders; with --keep-program-changes one")
    return failures


def check_help(host):
    """Each help text starts with what the command does for the user."""
    failures = []
    first_lines = {"": "gorak-host: plays, inspects and measures VST 2 plug-ins",
                   "render": "gorak-host render: plays a MIDI file or a note string through a VST 2 plug-in",
                   "midi": "gorak-host midi: lists what a standard MIDI file holds",
                   "info": "gorak-host info: shows everything a DAW sees of a VST 2 plug-in",
                   "editor": "gorak-host editor: opens a VST 2 plug-in's editor in a window",
                   "bench": "gorak-host bench: measures how fast a VST 2 plug-in plays"}
    for command, start in first_lines.items():
        for arguments in ([command, "--help"] if command else ["--help"], ["help", command] if command else ["help"]):
            result = subprocess.run([host] + arguments, capture_output=True, text=True, timeout=60)
            if result.returncode != 0 or not result.stdout.startswith(start) or "0  success" not in result.stdout:
                failures.append(f"{' '.join(arguments)}: exit {result.returncode}, starts "
                                f"{result.stdout[:80]!r}, expected {start!r} and the exit statuses")
    print(f"{len(first_lines)} help texts start with what they do")
    return failures


def check_progress_on_a_terminal(host, gorak):
    """With standard error on a terminal a long render shows elapsed time, speed and time left;
    Ctrl-C then stops it cleanly. (Off a terminal, the cases above show no progress line.)"""
    main, secondary = pty.openpty()
    process = subprocess.Popen([host, "render", gorak] + NOTE + ["--seconds", "36000", "-o", "/dev/null"],
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=secondary)
    os.close(secondary)
    seen = b""
    deadline = time.monotonic() + PROGRESS_WAIT_SECONDS
    pattern = re.compile(rb"\[#*\.*\] +\d+%  \d+:\d\d of 10:00:00 audio, \d+:\d\d elapsed, \d+x realtime, [\d:]+ left")
    try:
        while time.monotonic() < deadline and not pattern.search(seen):
            if select.select([main], [], [], 1.0)[0]:
                try:
                    seen += os.read(main, 4096)
                except OSError:
                    break
        found = pattern.search(seen)
        process.send_signal(signal.SIGINT)
        process.wait(timeout=120)
    finally:
        if process.poll() is None:
            process.kill()
        os.close(main)
    failures = []
    if not found:
        failures.append(f"no progress line on the terminal: {seen[-300:]!r}")
    if process.returncode != -signal.SIGINT:
        failures.append(f"Ctrl-C during the render: exit {process.returncode}")
    print(f"progress on a terminal: {found.group(0).decode() if found else 'none'}")
    return failures


def main():
    host, gorak, demo, work = sys.argv[1:5]
    os.makedirs(work, exist_ok=True)
    paths = make_inputs(work, gorak)
    lv2_bundle = os.path.join(os.path.dirname(gorak), "lv2", "Gorak.lv2")
    try:
        failures = check_cases(host, gorak, demo, paths, lv2_bundle)
    finally:
        os.remove(paths["huge.mid"])
    failures += check_programs_change_the_sound(host, gorak, demo, work)
    failures += check_help(host)
    failures += check_progress_on_a_terminal(host, gorak)
    for failure in failures:
        print(failure)
    print("everything said as expected" if not failures else f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
