#!/usr/bin/env python3
"""gorak-host's one exit-status scheme, command by command: 0 success, 1 the plug-in failed,
2 usage (also values outside the plug-in's own ranges), 3 no editor, 4 input or output, 5 the
plug-in's output was not finite; each failure names what is wrong. --help documents the scheme
and --version answers.

    check_exit_codes.py GORAK_HOST GORAK_PLUGIN PROBE_PLUGIN WORK_DIRECTORY
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from midi_files import write_file  # noqa: E402

SUCCESS, PLUGIN_FAILURE, USAGE, NO_EDITOR, INPUT_OUTPUT, NOT_FINITE = 0, 1, 2, 3, 4, 5


def main():
    host, gorak, probe, work = sys.argv[1:5]
    os.makedirs(work, exist_ok=True)
    midi = os.path.join(work, "two-tracks.mid")
    write_file(midi, [[(0, bytes([0x90, 60, 100])), (480, bytes([0x80, 60, 0]))], [(0, bytes([0xC0, 1]))]])
    text = os.path.join(work, "not-midi.txt")
    with open(text, "w") as f:
        f.write("not a MIDI file and not a plug-in\n")
    out = os.path.join(work, "out.wav")
    missing = os.path.join(work, "missing")
    # A length of its own, so that a render without --midi or --notes is not refused for that.
    render = ["render", gorak, "--out", out, "--seconds", "0.1"]
    # (what, arguments, environment for the probe, status, text that stderr must hold)
    cases = [
        ("no command", [], None, USAGE, "usage: gorak-host"),
        ("unknown command", ["play"], None, USAGE, "unknown command play"),
        ("unknown option", render + ["--bogus"], None, USAGE, "unknown option --bogus"),
        ("no --out", ["render", gorak, "--notes", "C4:0:1"], None, USAGE, "--out FILE.wav is required"),
        ("fractional rate", render + ["--sr", "44100.5"], None, USAGE, "--sr 44100.5: give a whole number"),
        ("program past the plug-in's", render + ["--program", "64"], None, USAGE, "--program 64: the plug-in has programs 0 to 63"),
        ("parameter it lacks", render + ["--param", "NOPE=1"], None, USAGE, "--param NOPE: the plug-in has no such parameter"),
        ("channel 17", render + ["--midi", midi, "--channel", "17"], None, USAGE, "--channel 17: give a whole number from 1 to 16"),
        ("channel of a note string", render + ["--notes", "C4:0:1", "--channel", "1"], None, USAGE, "give --midi"),
        ("track the file lacks", render + ["--midi", midi, "--track", "3"], None, USAGE, "--track 3: " + midi + " has tracks 1 to 2"),
        ("transposition too far", render + ["--transpose", "128"], None, USAGE, "--transpose 128"),
        ("unknown format", render + ["--format", "mp3"], None, USAGE, "--format mp3: give float, pcm24 or pcm16"),
        ("note string field", render + ["--notes", "C4:0:1@0"], None, USAGE, 'VELOCITY "0"'),
        ("a day and more", render + ["--seconds", "90000"], None, USAGE, "--seconds 90000"),
        ("missing plug-in", ["render", missing + ".so", "--out", out, "--seconds", "1"], None, INPUT_OUTPUT,
         "No such file or directory"),
        ("a text file as plug-in", ["render", text, "--out", out, "--seconds", "1"], None, INPUT_OUTPUT, text),
        ("missing MIDI file", render + ["--midi", missing + ".mid"], None, INPUT_OUTPUT, "No such file or directory"),
        ("not a MIDI file", render + ["--midi", text], None, INPUT_OUTPUT, "not a standard MIDI file"),
        ("unwritable output", ["render", gorak, "--out", missing + "/out.wav", "--seconds", "1"], None, INPUT_OUTPUT,
         "No such file or directory"),
        ("no effect record", ["render", probe, "--out", out, "--seconds", "1"], "refuse", PLUGIN_FAILURE,
         "gave no effect record"),
        ("output not finite", ["render", probe, "--out", out, "--seconds", "0.1"], "nan", NOT_FINITE, "not finite"),
        ("info of a missing plug-in", ["info", missing + ".so"], None, INPUT_OUTPUT, "No such file or directory"),
        ("info without an effect record", ["info", probe], "refuse", PLUGIN_FAILURE, "gave no effect record"),
        ("bench program past the plug-in's", ["bench", gorak, "--program", "64", "--seconds", "0.1"], None, USAGE,
         "--program 64: the plug-in has programs 0 to 63"),
        ("bench fractional rate", ["bench", gorak, "--sr", "44100.5"], None, USAGE, "--sr 44100.5"),
        ("bench of a missing plug-in", ["bench", missing + ".so"], None, INPUT_OUTPUT, "No such file or directory"),
        ("click outside the editor", ["editor", gorak, "--png", os.path.join(work, "x.png"), "--click", "5000,5000"], None,
         USAGE, "--click 5000,5000: the window is 720 x 201"),
        ("screenshot over the plug-in", ["editor", gorak, "--png", gorak], None, USAGE, "is the plug-in"),
        ("midi of a missing file", ["midi", missing + ".mid"], None, INPUT_OUTPUT, "No such file or directory"),
        ("midi of a text file", ["midi", text], None, INPUT_OUTPUT, "not a standard MIDI file"),
        ("midi without a file", ["midi"], None, USAGE, "give one FILE.mid"),
    ]
    failures = []
    for what, arguments, fault, status, message in cases:
        environment = dict(os.environ, GORAK_PROBE_FAULT=fault) if fault else None
        result = subprocess.run([host] + arguments, capture_output=True, text=True, timeout=120, env=environment)
        if result.returncode != status or message not in result.stderr:
            failures.append(f"{what}: exit {result.returncode}, expected {status}; stderr {result.stderr.strip()[:300]!r} "
                            f"should hold {message!r}")
        else:
            print(f"{what}: exit {status}: {result.stderr.strip().splitlines()[0]}")
    if not os.path.exists(out):
        failures.append("a render whose output is not finite should still write its file")

    version = subprocess.run([host, "--version"], capture_output=True, text=True)
    if version.returncode != 0 or not re.fullmatch(r"gorak-host \d+\.\d+\.\d+\n", version.stdout):
        failures.append(f"--version: exit {version.returncode}, {version.stdout!r}")
    for arguments in (["--help"], ["render", "--help"], ["midi", "--help"]):
        help_text = subprocess.run([host] + arguments, capture_output=True, text=True).stdout
        for line in ("0  success", "1  the plug-in failed", "2  usage error", "3  editor", "4  input or output error",
                     "5  the plug-in's output held values that are not finite", "interrupted by SIGINT"):
            if line not in help_text:
                failures.append(f"{' '.join(arguments)} does not document {line!r}")
    for failure in failures:
        print(failure)
    print(f"{len(cases)} failures with their status" if not failures else f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
