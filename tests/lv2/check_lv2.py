#!/usr/bin/env python3
"""The LV2 bundle through real LV2 tools, against the VST 2 plug-in through gorak-host.

    check_lv2.py validate BUNDLE LV2_SCHEMA_DIRECTORY
    check_lv2.py lv2info  BUNDLE GORAK_HOST PLUGIN_SO
    check_lv2.py render   BUNDLE GORAK_LV2_HOST GORAK_HOST PLUGIN_SO MIDI WORK_DIRECTORY
    check_lv2.py ui       BUNDLE GORAK_LV2_HOST GORAK_HOST PLUGIN_SO WORK_DIRECTORY
    check_lv2.py state    BUNDLE GORAK_LV2_HOST GORAK_HOST PLUGIN_SO OLD_STATE WORK_DIRECTORY

validate: sord_validate finds no error in the bundle's Turtle files read with the LV2 specification's
bundles (and none of the other plug-ins installed beside them).
lv2info: Debian's lv2info lists the ports (62 parameters with the VST 2 parameters' names as
symbols, readable names, the VST 2 ranges, program 0's values as defaults, an event input, two
audio outputs, two level outputs, a notify output) and the 64 presets labelled as the VST 2
programs with their numbers in front ("15 303 [TY]"), and names the maker.
render: gorak-lv2-host renders the same events at the same block size as gorak-host renders
the VST 2 plug-in, case by case, and the two WAV files are the same bytes; the host's tempo
changes the render (glide and delay follow it); a state saved and restored renders the same.
ui: the plug-in and its X11 UI under Xvfb: real key presses after a click step the program and
roll a random patch, the host's ports then hold what the plug-in plays, the pictures equal the
VST 2 editor's, a click flips a switch, and the meters follow a held note.
state: the saved state through lilv: a state saved before the plug-in kept every program
(OLD_STATE) still loads and plays as the VST 2 plug-in with the same settings; three programs
edited one after another (each render restoring the state the one before saved) all come back,
read from the saved #bank by its documented layout, and the last restored state plays an edited
program after a MIDI program change as the VST 2 plug-in does.
"""
import base64
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

import xserver  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ardour"))

from midi_files import write_format_0  # noqa: E402

SKIPPED = 77
PRESET = "urn:gorak:synth#program-"
PLUGIN_URI = "urn:gorak:synth"


def run(command, env=None, timeout=240):
    result = subprocess.run(command, capture_output=True, text=True, env=env, timeout=timeout)
    if result.returncode != 0:
        raise RuntimeError(f"{' '.join(command)}: exit {result.returncode}: {result.stderr.strip()}")
    return result.stdout


def vst_info(host, plugin):
    return json.loads(run([host, "info", plugin, "--json"]))


RDF_TYPE = "<http://www.w3.org/1999/02/22-rdf-syntax-ns#type>"
SPECIFICATION = "<http://lv2plug.in/ns/lv2core#Specification>"
ONTOLOGY = "<http://www.w3.org/2002/07/owl#Ontology>"
PROJECT = "<http://usefulinc.com/ns/doap#Project>"
LV2_NAMESPACE = "<http://lv2plug.in/ns/"


def specification_bundles(root):
    """The bundles under root that hold the LV2 specification and the vocabularies it builds on:
    their manifests describe LV2 specifications of lv2plug.in or ontologies (and the LV2 project
    itself), and nothing else. Other plug-ins' bundles installed beside them are left out,
    whatever they hold."""
    found = []
    for name in sorted(os.listdir(root)):
        manifest = os.path.join(root, name, "manifest.ttl")
        if not os.path.isfile(manifest):
            continue
        result = subprocess.run(["sordi", "-i", "turtle", manifest], capture_output=True, text=True)
        types = [line.split(" ", 3)[:3] for line in result.stdout.splitlines() if f" {RDF_TYPE} " in line]
        specification = [subject for subject, _, kind in types
                         if kind == ONTOLOGY or (kind == SPECIFICATION and subject.startswith(LV2_NAMESPACE))]
        project = [subject for subject, _, kind in types if kind == PROJECT and subject.startswith(LV2_NAMESPACE)]
        if result.returncode == 0 and specification and len(specification) + len(project) == len(types):
            found.append(os.path.join(root, name))
    return found


def check_validate(bundle, schemas):
    if shutil.which("sord_validate") is None or shutil.which("sordi") is None:
        print("sord_validate or sordi is not installed: skipped")
        return None
    failures = []
    specifications = specification_bundles(schemas)
    # The choice itself, in a folder of the same bundles and a plug-in's whose Turtle is broken.
    with tempfile.TemporaryDirectory() as folder:
        for specification in specifications:
            os.symlink(specification, os.path.join(folder, os.path.basename(specification)))
        planted = os.path.join(folder, "Planted.lv2")
        os.makedirs(planted)
        with open(os.path.join(planted, "manifest.ttl"), "w") as manifest:
            manifest.write("@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                           "<urn:planted> a lv2:Plugin ; lv2:binary <planted.so> .\n")
        with open(os.path.join(planted, "broken.ttl"), "w") as broken:
            broken.write("<?xml version=\"1.0\"?> not Turtle\n")
        chosen = [os.path.basename(path) for path in specification_bundles(folder)]
        if chosen != [os.path.basename(path) for path in specifications]:
            failures.append(f"beside a plug-in's bundle the specification's bundles are {chosen}")
    print(f"{len(specifications)} specification bundles in {schemas}")
    if not any(os.path.basename(path) == "core.lv2" for path in specifications):
        failures.append(f"no core.lv2 among the specification's bundles in {schemas}: {specifications}")
    schema_files = sorted(os.path.join(folder, name) for bundle_folder in specifications
                          for folder, _, names in os.walk(bundle_folder) for name in names if name.endswith(".ttl"))
    bundle_files = sorted(os.path.join(bundle, name) for name in os.listdir(bundle) if name.endswith(".ttl"))
    result = subprocess.run(["sord_validate"] + schema_files + bundle_files, capture_output=True, text=True)
    output = result.stdout + result.stderr
    print(output.strip().splitlines()[-1] if output.strip() else "sord_validate printed nothing")
    found = re.search(r"Found (\d+) errors", output)
    if result.returncode != 0 or found is None or found.group(1) != "0":
        failures.append(f"sord_validate reports errors:\n{output[-3000:]}")
    return failures


def parse_lv2info(text):
    """{index: {field: value}} of the ports, and the preset names."""
    ports, presets, current, in_presets = {}, [], None, False
    for line in text.splitlines():
        if line.startswith("\tPresets:"):
            in_presets = True
            continue
        port = re.match(r"\tPort (\d+):", line)
        if port:
            in_presets = False
            current = ports.setdefault(int(port.group(1)), {"types": []})
            continue
        if in_presets and line.startswith("\t ") and line.strip():
            presets.append(line.strip())
            continue
        if current is None:
            continue
        field = re.match(r"\t\t(\w[\w ]*):\s+(.*)", line)
        if field:
            key = field.group(1)
            if key == "Type":
                current["types"].append(field.group(2).strip())
            else:
                current[key] = field.group(2).strip()
        elif line.startswith("\t\t "):
            current["types"].append(line.strip())
    return ports, presets


def check_lv2info(bundle, host, plugin):
    if shutil.which("lv2info") is None:
        print("lv2info is not installed: skipped")
        return None
    env = dict(os.environ, LV2_PATH=os.path.dirname(os.path.abspath(bundle)))
    text = run(["lv2info", PLUGIN_URI], env=env)
    ports, presets = parse_lv2info(text)
    info = vst_info(host, plugin)
    failures = []
    if not re.search(r"^\tAuthor:\s+The Gorak developers$", text, re.MULTILINE):
        failures.append("lv2info names no maker (doap:maintainer)")
    for parameter in info["parameters"]:
        index, port = parameter["index"], ports.get(parameter["index"], {})
        symbol = parameter["name"] or f"UNUSED{index}"
        expected = {"Symbol": symbol, "Minimum": "0.000000", "Maximum": "1.000000",
                    "Default": f"{parameter['value']:.6f}"}
        for key, value in expected.items():
            if port.get(key) != value:
                failures.append(f"port {index}: {key} {port.get(key)!r}, expected {value!r}")
        # The symbol is what hosts keep; the name is for reading.
        if not port.get("Name") or port.get("Name") == symbol:
            failures.append(f"port {index}: the name {port.get('Name')!r} is not a readable one")
        if not any(t.endswith("#ControlPort") for t in port.get("types", [])) or \
                not any(t.endswith("#InputPort") for t in port.get("types", [])):
            failures.append(f"port {index} is not a control input: {port.get('types')}")
    others = [(62, "events", "#AtomPort", "#InputPort"), (63, "out_left", "#AudioPort", "#OutputPort"),
              (64, "out_right", "#AudioPort", "#OutputPort"), (65, "meter_left", "#ControlPort", "#OutputPort"),
              (66, "meter_right", "#ControlPort", "#OutputPort"), (67, "notify", "#AtomPort", "#OutputPort")]
    for index, symbol, kind, direction in others:
        port = ports.get(index, {})
        types = port.get("types", [])
        if port.get("Symbol") != symbol or not any(t.endswith(kind) for t in types) or \
                not any(t.endswith(direction) for t in types):
            failures.append(f"port {index}: {port.get('Symbol')} {types}, expected {symbol} {kind} {direction}")
    if len(ports) != 68:
        failures.append(f"{len(ports)} ports, expected 68")
    labels = [f"{p['index']:02d} {p['name']}" for p in info["programs"]] if "programs" in info else []
    if sorted(presets) != labels or len(presets) != 64:
        failures.append(f"presets {sorted(presets)[:5]}... ({len(presets)}), expected the 64 program names "
                        f"after their numbers, in bank order when sorted")
    print(f"lv2info: {len(ports)} ports, {len(presets)} presets; parameters as the VST 2 plug-in's "
          f"{'agree' if not failures else 'differ'}")
    return failures


RENDER_CASES = [
    # name, options for both hosts, the LV2 host's own, gorak-host's own
    ("midi-file", lambda midi: ["--midi", midi], [], []),
    ("preset-15-block-300-48k", lambda midi: ["--notes", "A1:0:0.6 A2:0.5:0.6@127 E2:1:2 C3:2:1", "--block", "300",
                                              "--sr", "48000", "--tempo", "97"],
     ["--preset", PRESET + "15"], ["--program", "15"]),
    ("preset-41-state-roundtrip", lambda midi: ["--notes", "C2:0:1.2 G2:1:0.5@127 C3:1.5:2", "--block", "64",
                                                "--tempo", "150"],
     ["--preset", PRESET + "41", "--state-roundtrip"], ["--program", "41"]),
    ("preset-63-odd-blocks", lambda midi: ["--midi", midi, "--block", "1013", "--sr", "96000"],
     ["--preset", PRESET + "63"], ["--program", "63", "--keep-program-changes"]),
]


def check_render(bundle, lv2_host, host, plugin, midi, work):
    os.makedirs(work, exist_ok=True)
    failures = []
    for name, common, lv2_options, vst_options in RENDER_CASES:
        lv2_wav, vst_wav = os.path.join(work, f"{name}-lv2.wav"), os.path.join(work, f"{name}-vst.wav")
        run([lv2_host, "render", bundle, "--out", lv2_wav] + common(midi) + lv2_options)
        run([host, "render", plugin, "--out", vst_wav] + common(midi) + vst_options)
        with open(lv2_wav, "rb") as a, open(vst_wav, "rb") as b:
            lv2_bytes, vst_bytes = a.read(), b.read()
        same = lv2_bytes == vst_bytes
        print(f"{name}: {len(lv2_bytes)} bytes, {'bit-identical to' if same else 'differs from'} the VST 2 render")
        if not same:
            failures.append(f"{name}: the LV2 render differs from the VST 2 render")
    # The tempo reaches the engine: at another tempo the same notes glide and echo otherwise.
    notes = ["--notes", "A1:0:0.6 A2:0.5:0.6@127 E2:1:2", "--preset", PRESET + "41"]
    slow, fast = os.path.join(work, "tempo-60.wav"), os.path.join(work, "tempo-180.wav")
    run([lv2_host, "render", bundle, "--out", slow, "--tempo", "60", "--seconds", "6"] + notes)
    run([lv2_host, "render", bundle, "--out", fast, "--tempo", "180", "--seconds", "6"] + notes)
    with open(slow, "rb") as a, open(fast, "rb") as b:
        if a.read() == b.read():
            failures.append("renders at 60 and 180 beats per minute are the same: the tempo does not reach the engine")
    # The saved state holds the program, its name and its values.
    state_file = os.path.join(work, "state-15.ttl")
    run([lv2_host, "render", bundle, "--out", os.path.join(work, "state.wav"), "--seconds", "0.1",
         "--preset", PRESET + "15", "--state-out", state_file])
    with open(state_file, encoding="utf-8") as f:
        state = f.read()
    for expected in ('<urn:gorak:synth#program> "15"', '<urn:gorak:synth#programName> "303 [TY]"',
                     "<urn:gorak:synth#values>", 'lv2:symbol "RESONANCE12"'):
        if expected not in state:
            failures.append(f"the saved state lacks {expected}")
    return failures


FOCUS_CLICK = ["--click", "303,104"]


def under_xvfb(command):
    for _ in range(xserver.ATTEMPTS):
        result = subprocess.run(xserver.xvfb_run() + command, capture_output=True, text=True, timeout=240)
        if result.returncode == 0 or not xserver.server_loss(result.stderr):
            break
        print(f"the X server was lost, run again: {xserver.server_loss(result.stderr)}")
    if result.returncode != 0:
        raise RuntimeError(f"{' '.join(command)}: exit {result.returncode}: {result.stderr.strip()}")
    return result.stdout


def ui_report(output):
    report = {}
    for line in output.splitlines():
        key, _, value = line.partition(": ")
        report[key] = value
    return report


def check_ui(bundle, lv2_host, host, plugin, work):
    if shutil.which("xvfb-run") is None:
        print("xvfb-run is not installed: skipped")
        return None
    os.makedirs(work, exist_ok=True)
    names = [program["name"] for program in vst_info(host, plugin)["programs"]]
    cases = [
        # name, actions, the VST 2 editor's keys for the same picture (or None), checks
        ("program-step", FOCUS_CLICK + ["--press", "right", "--press", "right", "--press", "left", "--press", "down"],
         ["--key", "right", "--key", "right"],
         {"program": "2", "program name": names[2], "ports hold the values the plug-in plays": "yes"}),
        ("program-wrap", FOCUS_CLICK + ["--press", "up"], None,
         {"program": "63", "program name": names[63], "ports hold the values the plug-in plays": "yes",
          "port PORT_SPD": "0.460000008"}),
        ("random-patch", FOCUS_CLICK + ["--press", "r"], ["--key", "r"],
         {"program": "0", "ports hold the values the plug-in plays": "yes", "port writes by the UI": "62"}),
        ("switch-and-meters", ["--play", "--click", "232,87"], None,
         {"port FLT12_TYPE": "1", "ports hold the values the plug-in plays": "yes", "port writes by the UI": "1"}),
    ]
    failures = []
    for name, actions, vst_keys, checks in cases:
        png = os.path.join(work, f"lv2-{name}.png")
        report = ui_report(under_xvfb([lv2_host, "ui", bundle, "--png", png] + actions))
        for key, value in checks.items():
            if report.get(key) != value:
                failures.append(f"{name}: {key} is {report.get(key)!r}, expected {value!r}")
        if name == "random-patch" and report.get("program name") in (None, names[0]):
            failures.append(f"random-patch: the program name stayed {report.get('program name')!r}")
        if name == "switch-and-meters":
            levels = [float(v) for v in report.get("meters", "0 0").split()]
            if not all(level > 0.05 for level in levels):
                failures.append(f"switch-and-meters: the meters read {levels} while a note plays")
        if vst_keys is not None:
            vst_png = os.path.join(work, f"vst-{name}.png")
            under_xvfb([host, "editor", plugin, "--png", vst_png, "--wait", "300"] + vst_keys)
            with open(png, "rb") as a, open(vst_png, "rb") as b:
                if a.read() != b.read():
                    failures.append(f"{name}: the LV2 UI's picture differs from the VST 2 editor's")
        print(f"{name}: program {report.get('program')} {report.get('program name')!r}, "
              f"ports hold the values: {report.get('ports hold the values the plug-in plays')}, "
              f"UI port writes {report.get('port writes by the UI')}, meters {report.get('meters')}")
    return failures


STATE_SIZE = 17932
PROGRAM_RECORD = 280
CUTOFF12 = 12
RESONANCE12 = 13
DRIVE12 = 17


def single(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def read_bank(path):
    """The #bank of a state lilv saved, by the documented layout: the current program and the 64
    programs as (name, values)."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    found = re.search(r'<urn:gorak:synth#bank>\s+"+([A-Za-z0-9+/=\s]+)"+\^\^xsd:base64Binary', text)
    if found is None:
        raise ValueError(f"{path} holds no #bank")
    raw = base64.b64decode("".join(found.group(1).split()))
    if len(raw) != STATE_SIZE or raw[:4] != b"GRKS" or struct.unpack_from("<I", raw, 4)[0] != 1:
        raise ValueError(f"{path}: the #bank is not a state of version 1 ({len(raw)} bytes, {raw[:8]!r})")
    programs = []
    for program in range(64):
        at = 12 + PROGRAM_RECORD * program
        name = raw[at:at + 32].split(b"\0")[0].decode("utf-8")
        programs.append((name, struct.unpack_from("<62f", raw, at + 32)))
    return struct.unpack_from("<i", raw, 8)[0], programs


def same_render(failures, label, first, second):
    with open(first, "rb") as a, open(second, "rb") as b:
        same = a.read() == b.read()
    print(f"{label}: {'bit-identical to' if same else 'differs from'} the VST 2 render")
    if not same:
        failures.append(f"{label}: the LV2 render differs from the VST 2 render")


def check_state(bundle, lv2_host, host, plugin, old_state, work):
    os.makedirs(work, exist_ok=True)
    failures = []
    notes = ["--notes", "A1:0:0.6 A2:0.5:0.6@127 E2:1:2 C3:2:1", "--tempo", "110"]

    # A state saved before every program was kept: program 15, renamed, two values edited. The
    # VST 2 plug-in plays program 15 with every value the state holds, whatever the factory's are
    # by now.
    resaved = os.path.join(work, "old-state-resaved.ttl")
    run([lv2_host, "render", bundle, "--state-in", old_state, "--out", os.path.join(work, "old-state-lv2.wav"),
         "--state-out", resaved] + notes)
    with open(old_state, encoding="utf-8") as f:
        saved_ports = dict(re.findall(r'lv2:symbol "(\w+)" ;\s+pset:value ([-\d.eE]+)', f.read()))
    names = [parameter["name"] or f"UNUSED{parameter['index']}" for parameter in vst_info(host, plugin)["parameters"]]
    settings = [option for index, name in enumerate(names) for option in ("--param", f"{index}={saved_ports[name]}")]
    run([host, "render", plugin, "--out", os.path.join(work, "old-state-vst.wav"), "--program", "15"] + settings
        + notes)
    same_render(failures, "the state saved before every program was kept", os.path.join(work, "old-state-lv2.wav"),
                os.path.join(work, "old-state-vst.wav"))
    current, programs = read_bank(resaved)
    name, values = programs[15]
    if current != 15 or name != "Saved Sound" or values[RESONANCE12] != 0.125 or values[DRIVE12] != 0.5:
        failures.append(f"the old state saved again: program {current}, program 15 {name!r} with RESONANCE12 "
                        f"{values[RESONANCE12]} and DRIVE12 {values[DRIVE12]}")

    # Three programs edited one after another, each render starting from the state the one before
    # saved, as a host reopens a project.
    fresh = os.path.join(work, "fresh.ttl")
    run([lv2_host, "render", bundle, "--seconds", "0.1", "--out", os.path.join(work, "fresh.wav"),
         "--state-out", fresh])
    _, factory = read_bank(fresh)
    edits = {3: 0.31, 5: 0.52, 9: 0.93}
    state = None
    for step, (program, cutoff) in enumerate(edits.items()):
        saved = os.path.join(work, f"edited-{step}.ttl")
        run([lv2_host, "render", bundle, "--seconds", "0.1", "--out", os.path.join(work, f"edited-{step}.wav"),
             "--preset", f"{PRESET}{program:02d}", "--param", f"CUTOFF12={cutoff}", "--state-out", saved]
            + (["--state-in", state] if state else []))
        state = saved
    current, programs = read_bank(state)
    if current != 9:
        failures.append(f"the saved current program is {current}, expected 9")
    for program in range(64):
        expected = list(factory[program][1])
        if program in edits:
            expected[CUTOFF12] = single(edits[program])
        if list(programs[program][1]) != expected or programs[program][0] != factory[program][0]:
            failures.append(f"program {program} came back as {programs[program][0]!r} with CUTOFF12 "
                            f"{programs[program][1][CUTOFF12]}, expected {expected[CUTOFF12]}")
    print(f"three programs edited and saved: {'all came back' if not failures else 'some did not come back'}")

    # The last state, restored once more, plays edited program 3 after a program change at the
    # start, as the VST 2 plug-in set to program 3 with the same edit does.
    midi = os.path.join(work, "program-3.mid")
    write_format_0(midi, 480, [(0, 0, bytes([0xC0, 3])), (0, 1, bytes([0x90, 45, 100])),
                               (480, 2, bytes([0x80, 45, 0])), (480, 3, bytes([0x90, 52, 110])),
                               (1440, 4, bytes([0x80, 52, 0]))])
    run([lv2_host, "render", bundle, "--state-in", state, "--state-roundtrip", "--midi", midi, "--out",
         os.path.join(work, "program-3-lv2.wav")])
    run([host, "render", plugin, "--midi", midi, "--program", "3", "--param", f"{CUTOFF12}={edits[3]}", "--out",
         os.path.join(work, "program-3-vst.wav")])
    same_render(failures, "edited program 3 from the restored state", os.path.join(work, "program-3-lv2.wav"),
                os.path.join(work, "program-3-vst.wav"))
    return failures


def main():
    mode, arguments = sys.argv[1], sys.argv[2:]
    checks = {"validate": check_validate, "lv2info": check_lv2info, "render": check_render, "ui": check_ui,
              "state": check_state}
    try:
        failures = checks[mode](*arguments)
    except (RuntimeError, subprocess.SubprocessError, OSError, ValueError) as error:
        failures = [str(error)]
    if failures is None:
        return SKIPPED
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
