#!/usr/bin/env python3
"""Gorak.clap through its exported entry, as CLAP hosts load it.

    check_clap.py info HOST PLUGIN_SO PLUGIN_CLAP VERSION
        gorak-host info --json: the descriptor (with the project's VERSION), the ports, the 62 parameters (stepped ones with the
        editor's words for each choice, texts that read back), the 64 programs (the VST 2 build's),
        the state's size, the editor's size, no faults.
    check_clap.py render HOST PLUGIN_SO PLUGIN_CLAP WORK
        A song with notes, legato, pitch bends, controller 7, the reset and all-notes-off
        controllers, program changes and tempo changes, rendered through Gorak.clap (notes as CLAP
        note events and as MIDI) and through Gorak.so at the same block sizes: the files are the
        same, sample for sample.
    check_clap.py qtractor SCANNER PLUGIN_CLAP
        Qtractor's own plug-in scanner, run as Qtractor runs it (a line TYPE:PATH on its standard
        input, Qt without a display), lists Gorak as a CLAP instrument: no audio input, two
        outputs, one MIDI input, 62 parameters, an editor.
    check_clap.py wine HOST PLUGIN_SO PLUGIN_CLAP HOST_EXE CLAP_DLL WORK
        The Windows build under Wine: info --json is the Linux build's, byte for byte, and the
        song renders to the samples of the VST 2 render on Linux. An empty HOST_EXE skips (exit 77).
"""
import array
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "binary"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import check_wine  # noqa: E402
import midi_files  # noqa: E402

SKIPPED = 77

# The words of each kind of stepped parameter, as the editor's panel and the README name them.
OCTAVES = ["2 octaves down", "1 octave down", "As played", "1 octave up", "2 octaves up"]
PWM_STARTS = ["Runs free", "Starts thin", "Starts full"]
VELOCITY_MODES = ["Off", "Inverted", "Direct"]
FILTER_TYPES = ["Low-pass", "High-pass"]
PAN_MODES = ["Fixed", "Alternating"]
DELAY_TIMES = ["1/2 note", "1/4 note", "1/8 note", "1/16 note", "1/32 note", "1/64 note", "1/128 note"]
GLIDE_TIMES = ["1/4 note", "1/8 note", "1/16 note", "1/32 note", "1/64 note", "1/128 note", "1/256 note"]


def expected_steps(vst_name):
    """The choices of a parameter by its VST 2 name; None for a continuous one."""
    if vst_name.startswith("OCT"):
        return OCTAVES
    if vst_name.startswith("PWM") and vst_name.endswith("_MODE"):
        return PWM_STARTS
    if vst_name.endswith("_VEL"):
        return VELOCITY_MODES
    if vst_name.endswith("_TYPE"):
        return FILTER_TYPES
    if vst_name.startswith("PAN") and vst_name.endswith("_MODE"):
        return PAN_MODES
    return {"FX1_TIME": DELAY_TIMES, "PORT_SPD": GLIDE_TIMES}.get(vst_name)


def run(command, **options):
    result = subprocess.run(command, capture_output=True, timeout=600, **options)
    if result.returncode != 0:
        raise RuntimeError(f"{' '.join(command)}: exit {result.returncode}: {result.stderr.decode(errors='replace')}")
    return result.stdout


def check_info(host, plugin_so, plugin_clap, version):
    clap = json.loads(run([host, "info", plugin_clap, "--json"]))
    vst = json.loads(run([host, "info", plugin_so, "--json"]))
    failures = []

    def expect(what, actual, wanted):
        if actual != wanted:
            failures.append(f"{what}: {actual!r}, expected {wanted!r}")

    descriptor = clap["descriptor"]
    expect("CLAP version", descriptor["clapVersion"], "1.1.6")
    expect("id", descriptor["id"], "gorak.synth")
    expect("name", descriptor["name"], "Gorak")
    expect("vendor", descriptor["vendor"], "The Gorak developers")
    expect("features", descriptor["features"], ["instrument", "synthesizer", "mono", "stereo"])
    expect("version", descriptor["version"], version)
    for extension in ("clap.audio-ports", "clap.note-ports", "clap.params", "clap.state", "clap.gui",
                      "clap.timer-support", "gorak.program-list/1"):
        if extension not in clap["extensions"]:
            failures.append(f"no {extension}")
    expect("audio inputs", clap["audioInputs"], [])
    expect("audio outputs", [(p["channels"], p["portType"], p["flags"]) for p in clap["audioOutputs"]], [(2, "stereo", 1)])
    expect("note inputs", [p["supportedDialects"] for p in clap["noteInputs"]], [["clap", "midi"]])
    expect("note outputs", clap["noteOutputs"], [])

    parameters = clap["parameters"]
    expect("parameter count", len(parameters), 62)
    expect("parameter ids", [p["id"] for p in parameters], list(range(62)))
    stepped = 0
    for parameter, vst_parameter in zip(parameters, vst["parameters"]):
        name = vst_parameter["name"]
        what = f"parameter {parameter['id']} ({name or 'unused'})"
        flags = set(parameter["flags"])
        if "automatable" not in flags:
            failures.append(f"{what}: not automatable")
        if ("hidden" in flags) != (name == ""):
            failures.append(f"{what}: hidden is {'hidden' in flags}")
        if not parameter["textReadsBack"]:
            failures.append(f"{what}: the text {parameter['text']!r} does not read back as its value")
        steps = expected_steps(name)
        if steps is None:
            if "stepped" in flags or (parameter["min"], parameter["max"]) != (0.0, 1.0):
                failures.append(f"{what}: {parameter['flags']} {parameter['min']}..{parameter['max']}, expected 0..1")
            # A continuous value is the VST 2 value, as the engine reads it.
            if abs(float(parameter["value"]) - float(vst_parameter["value"])) > 5e-7:
                failures.append(f"{what}: value {parameter['value']}, the VST 2 build's is {vst_parameter['value']}")
        else:
            stepped += 1
            expect(f"{what} steps", parameter.get("steps"), steps)
            if "stepped" not in flags:
                failures.append(f"{what}: not flagged stepped")
            expect(f"{what} range", (parameter["min"], parameter["max"]), (0.0, len(steps) - 1.0))
            expect(f"{what} text", parameter["text"], steps[int(float(parameter["value"]))])
    expect("stepped parameters", stepped, 20)
    expect("programs", clap["programs"], [p["indexedName"] for p in vst["programs"]])
    expect("current program", clap["currentProgram"], 0)
    expect("state bytes", clap["stateBytes"], 17932)
    expect("editor", (clap["editor"]["embeds"], clap["editor"]["width"], clap["editor"]["height"],
                      clap["editor"]["resizable"]), (True, 720, 201, False))
    expect("faults", clap["faults"], [])
    print(f"{descriptor['name']} {descriptor['version']} ({descriptor['id']}): {len(parameters)} parameters, "
          f"{stepped} stepped, {len(clap['programs'])} programs, state {clap['stateBytes']} bytes; "
          f"host calls during info: {clap['hostCalls']}")
    return failures


def write_song(path):
    """Format 1, 480 ticks a beat, about 14 s: 120 BPM, 90 from beat 8, 150 from beat 16. Program
    15 ("303", with echoes and glide), legato notes, bends both ways, controller 7 down and up, a
    reset of the controllers, program 2 and then 39, an all-notes-off under a held note, a note on
    of velocity 0 for a note off, notes on channel 16."""
    beat = 480
    tempo = [(0, midi_files.tempo_event(120)), (8 * beat, midi_files.tempo_event(90)),
             (8 * beat, midi_files.tempo_event(150))]
    timeline = [
        (0, bytes([0xC0, 15])),
        (0, bytes([0x90, 45, 100])), (beat, bytes([0x90, 52, 127])), (beat // 2, bytes([0x80, 45, 0])),
        (beat // 2, bytes([0xE0, 0x00, 0x50])), (beat // 4, bytes([0xE0, 0x00, 0x30])),
        (beat // 4, bytes([0xE0, 0x00, 0x40])), (beat // 2, bytes([0x80, 52, 0])),
        (beat // 2, bytes([0xB0, 7, 60])), (0, bytes([0x90, 40, 64])), (beat, bytes([0xB0, 7, 120])),
        (beat // 2, bytes([0x90, 47, 30])), (beat // 2, bytes([0x90, 40, 0])), (beat, bytes([0xB0, 121, 0])),
        (0, bytes([0x80, 47, 0])),
        (beat // 2, bytes([0xC0, 2])), (0, bytes([0x9F, 33, 110])), (beat, bytes([0x9F, 45, 90])),
        (beat // 3, bytes([0x8F, 33, 0])), (beat, bytes([0xEF, 0x7F, 0x7F])), (beat, bytes([0x8F, 45, 0])),
        (beat // 2, bytes([0xC0, 39])), (0, bytes([0x90, 36, 127])), (beat, bytes([0xB0, 123, 0])),
        (beat // 2, bytes([0x90, 43, 80])), (beat, bytes([0x90, 50, 100])), (beat // 2, bytes([0x80, 43, 0])),
        (beat, bytes([0xB0, 7, 100])), (beat, bytes([0x80, 50, 0])), (beat // 2, bytes([0x80, 36, 0])),
        (beat, bytes([0xC0, 15])), (0, bytes([0x90, 57, 100])), (2 * beat, bytes([0x80, 57, 0])),
    ]
    midi_files.write_file(path, [tempo, timeline])


def wav_samples(path):
    return check_wine.wav_samples(path)


# (name, options): the CLAP renders, each held to the VST 2 render of the same block size and rate.
RENDERS = [
    ("block-512", ["--block", "512"], []),
    ("block-37", ["--block", "37"], []),
    ("block-4096-48k-midi-notes", ["--block", "4096", "--sr", "48000"], ["--clap-midi-notes"]),
]


def render_pair(command_prefix, host, plugin, song, wav, options):
    run(command_prefix + [host, "render", plugin, "--midi", song, "-o", wav, "-q"] + options)
    return wav_samples(wav)


def check_render(host, plugin_so, plugin_clap, work):
    os.makedirs(work, exist_ok=True)
    song = os.path.join(work, "song.mid")
    write_song(song)
    failures = []
    for name, options, clap_options in RENDERS:
        vst = render_pair([], host, plugin_so, song, os.path.join(work, f"{name}-vst.wav"), options)
        clap = render_pair([], host, plugin_clap, song, os.path.join(work, f"{name}-clap.wav"), options + clap_options)
        peak = max(abs(x) for x in vst)
        same = vst.tobytes() == clap.tobytes()
        print(f"{name}: {len(vst) // 2} frames, peak {peak:.4f}; CLAP {'equals' if same else 'differs from'} VST 2")
        if peak < 0.01:
            failures.append(f"{name}: the VST 2 render is silent")
        if not same:
            first = next((i for i, (a, b) in enumerate(zip(vst, clap)) if a != b), min(len(vst), len(clap)))
            failures.append(f"{name}: the CLAP render differs from the VST 2 render from sample {first}")
    return failures


def check_qtractor(scanner, plugin_clap):
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=os.environ.get("TMPDIR", "/tmp"))
    output = run([scanner], input=f"CLAP:{plugin_clap}\n".encode(), env=environment).decode(errors="replace")
    lines = [line for line in output.splitlines() if line.startswith("CLAP|")]
    print("\n".join(lines) if lines else f"qtractor_plugin_scan listed nothing:\n{output}")
    if len(lines) != 1:
        return [f"qtractor_plugin_scan listed {len(lines)} CLAP plug-ins, expected Gorak alone"]
    fields = lines[0].split("|")
    failures = []
    expected = {1: "Gorak", 2: "0:2", 3: "1:0", 4: "62:0", 6: plugin_clap, 7: "0"}
    for index, wanted in expected.items():
        if fields[index] != wanted:
            failures.append(f"field {index}: {fields[index]!r}, expected {wanted!r}")
    if "GUI" not in fields[5].split(","):
        failures.append(f"flags {fields[5]!r} without GUI")
    return failures


def check_windows(host, plugin_so, plugin_clap, host_exe, clap_dll, work):
    os.makedirs(work, exist_ok=True)
    failures = []
    native = run([host, "info", plugin_clap, "--json"])
    windows = run(["wine", host_exe, "info", clap_dll, "--json"])
    print(f"info --json under Wine {'equals' if native == windows else 'differs from'} the Linux build's")
    if native != windows:
        for a, b in zip(native.decode().splitlines(), windows.decode().splitlines()):
            if a != b:
                failures.append(f"info differs:\n  .so:  {a}\n  .dll: {b}")
                break
    song = os.path.join(work, "song.mid")
    write_song(song)
    for name, options, clap_options in RENDERS[:2]:
        linux = render_pair([], host, plugin_so, song, os.path.join(work, f"{name}-vst.wav"), options)
        wine = render_pair(["wine"], host_exe, clap_dll, song, os.path.join(work, f"{name}-wine.wav"),
                           options + clap_options)
        same = linux.tobytes() == wine.tobytes()
        print(f"{name}: {len(linux) // 2} frames, the CLAP DLL under Wine {'equals' if same else 'differs from'} "
              "the VST 2 render on Linux")
        if not same:
            failures.append(f"{name}: the CLAP DLL's render differs from the VST 2 render on Linux")
    return failures


def main(arguments):
    mode = arguments[0] if arguments else ""
    try:
        if mode == "info":
            failures = check_info(*arguments[1:5])
        elif mode == "render":
            failures = check_render(*arguments[1:5])
        elif mode == "qtractor":
            failures = check_qtractor(*arguments[1:3])
        elif mode == "wine":
            if not arguments[4]:
                print("the Windows build is not configured: skipped")
                return SKIPPED
            prefix = check_wine.make_prefix()
            try:
                failures = check_windows(*arguments[1:7])
            finally:
                check_wine.remove_prefix(prefix)
        else:
            print(__doc__, file=sys.stderr)
            return 2
    except (RuntimeError, subprocess.SubprocessError) as error:
        failures = [str(error)]
    for failure in failures:
        print(f"FAILED: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
