#!/usr/bin/env python3
"""Gorak inside a real third-party host: a headless Ardour 7 (ardour7-lua with its dummy backend)
scans the built plug-in, plays it on a MIDI track, exports the audio, saves the session and
restores it in a second run. The exports are checked against gorak-host renders of the same
notes and settings.

    check_ardour.py PLUGIN GORAK_HOST DEMO_MID WORK_DIRECTORY [--lv2 BUNDLE] [--installed]

With --lv2 Ardour plays the LV2 bundle (found through LV2_PATH) instead of the VST 2 binary
PLUGIN, and the same checks hold, against the same gorak-host renders of PLUGIN: Ardour's exports
of the two builds agree within the same tolerances. Where LV2 differs it says so below: Ardour
counts every port of an LV2 plug-in as a parameter, shows the ports' readable names (the four
unnamed parameters have names too) and the presets' labels with the program numbers in front, and
a program change inside the plug-in leaves Ardour's controls (the host's ports) as they were.

Ardour gets a fresh copy of the plug-in in a folder of its own, unless --installed says that it is
installed already: then Ardour finds it where it is (LXVST_PATH or LV2_PATH names its folder).

Without ardour7-lua the test is skipped (exit 77). Everything Ardour writes stays in a private
HOME, XDG_CONFIG_HOME and XDG_CACHE_HOME under WORK_DIRECTORY, kept after a failure.

Debian 12's headless Ardour crashes by itself now and then (segmentation faults and glibc heap
aborts after an export, with any plug-in or none), and more rarely hangs. A run of ardour7-lua
that ends by a signal, or is killed after LUA_TIMEOUT seconds without an end, while every check
so far has passed starts the whole sequence again in a fresh private home, up to TRIES times; a
run that ends normally with a wrong result is never repeated. After each crash the same steps run
once without a plug-in, and the crash counts of both are kept in WORK_DIRECTORY, so that crashes
that follow the plug-in show. ARDOUR_LUA names another ardour7-lua.

Ardour can also start an export before its latency compensation covers the new track, and then
plays the whole track late by the shortfall (the export's offset, which the Lua scripts report
for each export; they wait for the compensation first, so this is rare). A first sound that is
late by the export's offset, and on time once the offset is taken off, is Ardour's late start:
it is retried like a crash and counted. A first sound late beyond the offset is the plug-in's,
and fails at once.
"""
import json
import math
import os
import shutil
import signal
import struct
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from audio_measures import compare, first_sound, fundamental, read_wav  # noqa: E402
from midi_files import read_midi_file, write_format_0  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lv2"))

from check_lv2 import parse_lv2info  # noqa: E402

SKIPPED = 77
HERE = os.path.dirname(os.path.abspath(__file__))
ARDOUR_LUA = os.environ.get("ARDOUR_LUA", "ardour7-lua")
SCANNER = "/usr/lib/ardour7/ardour-vst-scanner"
ARDOUR_LIBRARIES = "/usr/lib/ardour7"
PRESET_ID = "27dd414d-b2d1-4369-95a8-05a571005088"  # export/float-wav.preset
RUN_TIMEOUT = 180
# An ardour7-lua run takes seconds; one that has not ended after this has hung.
LUA_TIMEOUT = 60
# Runs of the whole sequence when Ardour crashes by itself. Three side by side on a busy machine,
# one run of ardour7-lua in five crashed, with Gorak (18 of 90) as without a plug-in (7 of 35):
# a sequence of two runs then crashes about one time in three, and eight tries all crash about
# once in 3500 test runs.
TRIES = 8
LOG_LINES_SHOWN = 12
# Ardour's crash counts with Gorak and without a plug-in, kept across the runs in this work folder.
TALLY_FILE = "crash-tally.json"
# The with-plug-in crash rate counts as clearly higher when a one-sided Fisher exact test puts
# the chance of it at or below this.
CLEARLY_HIGHER_P = 0.01

RATE = 44100
# Gorak takes in a note at its next control tick, every 5 ms: at most a whole tick later (221
# frames at 44.1 kHz, as the tick falls between frames), and its attack passes the first-sound
# threshold one frame after that. The engine's worst case from a note to the first sound.
CONTROL_TICK_SECONDS = 0.005
FULL_TICK_WAIT_FRAMES = math.ceil(CONTROL_TICK_SECONDS * RATE)
ATTACK_FRAMES = 1
FIRST_SOUND_FRAMES = FULL_TICK_WAIT_FRAMES + ATTACK_FRAMES
GORAK_ID = 1196380747                # "GORK", big-endian
SESSION_NAME = "gorak"

# What create_session.lua does: program 15 through Ardour's presets, then MAIN_VOL and FX1_LEV.
PROGRAM = 15
SETTINGS = {61: 0.5, 52: 0.75}
PHRASE = "45:0:1.1@100 57:1:0.5@127 52:1.75:1@100"  # the notes it writes into the region
PHRASE_SECONDS = 4
# What reload_session.lua does after its export: program 63 through Ardour's presets.
SECOND_PROGRAM = 63
MIDI_SECONDS = 10
# The held A1 of bar 4 with the pitch bend at the top (reached 50 ticks after the bend at 7.125 s).
# Gorak tunes note 81 to 440 Hz: A1 (33) plays 27.5 Hz, and an octave higher with the bend.
BEND_WINDOW = (7.45, 7.85)
UNBENT_HZ = 27.5
BENT_HZ = 55.0

# Factory rows as single-precision values; every index not listed is 0.
PROGRAM_15 = {0: 1, 4: 0.475, 5: 0.495, 6: 0.495, 10: 1, 12: 1, 13: 0.905, 14: 0.54, 16: 1, 17: 0.17, 18: 0.62,
              19: 0.47, 23: 1, 24: 1, 52: 0.215, 53: 0.34, 56: 0.355, 60: 1, 61: 1}
PROGRAM_63 = {0: 1, 4: 0.5, 5: 0.5, 8: 0.5, 12: 1, 18: 1, 19: 0.5, 28: 0.5, 29: 0.5, 32: 0.5, 33: 0.5, 60: 0.46,
              61: 1}
PROGRAM_NAMES = {0: "I need more [TY]", 15: "303 [TY]", 29: "Background 303s... [PO]", 63: "Init"}
# The VST 2 name and the LV2 port's name of some parameters.
PARAMETER_NAMES = {0: ("OSC1", "Osc 1 level"), 12: ("CUTOFF12", "Filter 1+2 cutoff"), 27: ("", "Unused 27"),
                   51: ("", "Unused 51"), 52: ("FX1_LEV", "Delay level"), 55: ("", "Unused 55"),
                   59: ("", "Unused 59"), 61: ("MAIN_VOL", "Main volume")}

# Envelope comparisons: RMS per sixteenth note (120 BPM). The control ticks fall at other frames
# in Ardour than in gorak-host (Ardour has run the plug-in before the export starts), which moves
# every event by up to one tick: the envelopes agree closely, the samples do not.
STEP_FRAMES = RATE // 8
LEVEL_TOLERANCE_DB = 1.0
MIN_CORRELATION = 0.85


def single(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def make_test_phrase(demo_path, out_path):
    """The demo phrase as one track (Ardour reads the first track of a region's file): its notes and
    channel volume; its program change moved to the pause before bar 3 and to program 63; and a
    pitch bend to the top during the held A1 of bar 4, back to the centre after it. Returns the
    number of note-ons."""
    ticks, events = read_midi_file(demo_path)
    bar = 16 * ticks // 4
    kept = [e for e in events if e[2][0] & 0xF0 != 0xC0]
    # Between the last note-off of bar 2 (a 64th note before bar 3) and the first note of bar 3.
    kept.append((2 * bar - ticks // 32, len(kept), bytes([0xC0, SECOND_PROGRAM])))
    held_a1 = 3 * bar + bar // 2  # bar 4, beat 3: A1 held for two beats
    kept.append((held_a1 + ticks // 4, len(kept), bytes([0xE0, 0x7F, 0x7F])))
    kept.append((4 * bar, len(kept), bytes([0xE0, 0x00, 0x40])))
    write_format_0(out_path, ticks, kept)
    return sum(1 for _, _, m in kept if m[0] & 0xF0 == 0x90 and m[2] > 0)


class LateStart(Exception):
    """An export that Ardour started late by its offset, while the plug-in kept time."""

    def __init__(self, label, offset, onset):
        super().__init__(f"{label}: Ardour started the export {offset} frames late (first sound at frame "
                         f"{onset}, {onset - offset} frames after the note)")


class ArdourCrashed(Exception):
    """A run of ardour7-lua that ended by a signal, or hung and was killed."""

    def __init__(self, script, signal_number, log_tail, hung=False):
        super().__init__(f"{script} had no end after {LUA_TIMEOUT} s and was killed" if hung
                         else f"{script} ended by {signal_name(signal_number)}")
        self.script = script
        self.signal_number = signal_number
        self.log_tail = log_tail


def signal_name(number):
    try:
        return signal.Signals(number).name
    except ValueError:
        return f"signal {number}"


class Checks:
    def __init__(self):
        self.failures = []
        self.passed = 0

    def expect(self, condition, message):
        if condition:
            self.passed += 1
        else:
            self.failures.append(message)
        return condition


class VstFormat:
    """Ardour's view of the VST 2 build."""
    name = "lxvst"
    plugin_id = str(GORAK_ID)
    parameter_count = 62
    maker = None  # the VST 2 build names no vendor

    def __init__(self, installed=False):
        self.installed = installed

    def install(self, root, plugin, env, checks):
        """Puts the plug-in where Ardour finds it; returns what the Lua scripts name it by."""
        if self.installed:
            plugin_copy = plugin
            env["LXVST_PATH"] = os.path.dirname(plugin)
        else:
            plugin_copy = os.path.join(root, "plugins", "Gorak.so")
            shutil.copy2(plugin, plugin_copy)
            os.utime(plugin_copy)  # dated now, as a freshly built plug-in is
        info = scan(plugin_copy, env, checks)
        if info is not None:
            check_scan_entry(checks, info)
        return plugin_copy

    def is_listed(self, fact, plugin_argument):
        return len(fact) > 2 and fact[2] == plugin_argument

    def parameter_names(self, info):
        return {p["index"]: p["name"] for p in info["parameters"]}

    def parameter_name(self, names):
        vst_name, _ = names
        return vst_name

    def program_label(self, index, name):
        return name

    def played_values(self):
        # The file's program change selected program 63 inside Gorak; Ardour's controls read the
        # plug-in, so they show its values.
        return PROGRAM_63


class Lv2Format:
    """Ardour's view of the LV2 bundle."""
    name = "lv2"
    plugin_id = "urn:gorak:synth"
    parameter_count = 68  # Ardour counts every port; the 62 parameters come first
    maker = "The Gorak developers"

    def __init__(self, bundle, installed=False):
        self.bundle = bundle
        self.installed = installed

    def install(self, root, plugin, env, checks):
        if self.installed:
            env["LV2_PATH"] = os.path.dirname(os.path.abspath(self.bundle))
        else:
            shutil.copytree(self.bundle, os.path.join(env["LV2_PATH"], "Gorak.lv2"))
        return self.plugin_id

    def is_listed(self, fact, plugin_argument):
        return len(fact) > 1 and fact[1] == plugin_argument

    def parameter_names(self, info):
        """The ports' names as lilv reads them from the bundle."""
        env = dict(os.environ, LV2_PATH=os.path.dirname(os.path.abspath(self.bundle)))
        result = subprocess.run(["lv2info", self.plugin_id], capture_output=True, text=True, env=env,
                                timeout=RUN_TIMEOUT, check=True)
        ports, _ = parse_lv2info(result.stdout)
        return {index: port.get("Name") for index, port in ports.items()}

    def parameter_name(self, names):
        _, port_name = names
        return port_name

    def program_label(self, index, name):
        return f"{index:02d} {name}"

    def played_values(self):
        # The file's program change selected program 63 inside Gorak (the export shows it), but
        # an LV2 plug-in cannot move the host's ports: Ardour's controls keep what it set.
        return {**PROGRAM_15, **SETTINGS}


def private_environment(root):
    env = dict(os.environ)
    for key, folder in (("HOME", "home"), ("XDG_CONFIG_HOME", "config"), ("XDG_CACHE_HOME", "cache")):
        env[key] = os.path.join(root, folder)
        os.makedirs(env[key])
    env["LXVST_PATH"] = os.path.join(root, "plugins")
    env["LV2_PATH"] = os.path.join(root, "lv2")
    os.makedirs(env["LV2_PATH"])
    env.pop("VST_PATH", None)
    env.pop("VST3_PATH", None)
    return env


def scan(plugin_copy, env, checks):
    """Runs Ardour's VST 2 scanner; returns the cache entry it wrote."""
    scanner_env = dict(env, LD_LIBRARY_PATH=ARDOUR_LIBRARIES)
    result = subprocess.run([SCANNER, "-f", plugin_copy], env=scanner_env, capture_output=True, text=True,
                            timeout=RUN_TIMEOUT)
    output = result.stdout + result.stderr
    if not checks.expect(result.returncode == 0, f"ardour-vst-scanner: exit {result.returncode}: {output.strip()}"):
        return None
    caches = []
    for folder, _, files in os.walk(env["XDG_CACHE_HOME"]):
        caches += [os.path.join(folder, name) for name in files if name.endswith(".v2i")]
    if not checks.expect(len(caches) == 1, f"the scanner wrote {len(caches)} cache files: {output.strip()}"):
        return None
    cache = caches[0]
    # Ardour trusts a cache entry only when it is newer than the plug-in in whole seconds; one
    # written in the same second as the copy counts as stale, and the plug-in would be missing.
    plugin_second = int(os.stat(plugin_copy).st_mtime)
    if int(os.stat(cache).st_mtime) <= plugin_second:
        os.utime(cache, (plugin_second + 1, plugin_second + 1))
        print("scan cache re-dated one second past the plug-in file")
    entry = ElementTree.parse(cache).getroot().find("VST2Info")
    return entry.attrib if entry is not None else {}


def kill_session(session):
    """Kills every process of a session, whatever process group each has moved to."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[3]) == session:  # the fields after the name: state, parent, group, session
            try:
                os.kill(int(entry), signal.SIGKILL)
            except ProcessLookupError:
                pass


def run_lua(script, arguments, env, log_path, checks):
    """Runs one ardour7-lua script; returns its facts: key -> list of value lists."""
    started = time.monotonic()
    # In a session of its own, so that a hung run is killed with whatever it started.
    process = subprocess.Popen([ARDOUR_LUA, os.path.join(HERE, script)] + arguments, env=env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                               start_new_session=True)
    try:
        stdout, stderr = process.communicate(timeout=LUA_TIMEOUT)
        hung = False
    except subprocess.TimeoutExpired:
        kill_session(process.pid)
        stdout, stderr = process.communicate()
        hung = True
    result = subprocess.CompletedProcess(process.args, process.returncode, stdout, stderr)
    with open(log_path, "w") as log:
        log.write(result.stdout + "\n--- stderr\n" + result.stderr)
    if result.returncode < 0 or hung:
        ardour_lines = [line for line in (result.stdout + result.stderr).strip().splitlines()
                        if not line.startswith("gorak\t") or hung]
        tail = ardour_lines[-LOG_LINES_SHOWN:]
        raise ArdourCrashed(script, -result.returncode, tail, hung)
    facts = {}
    for line in result.stdout.splitlines():
        fields = line.split("\t")
        if fields[0] == "gorak" and len(fields) >= 2:
            facts.setdefault(fields[1], []).append(fields[2:])
    print(f"{script}: exit {result.returncode} after {time.monotonic() - started:.1f} s")
    if not checks.expect(result.returncode == 0 and "done" in facts,
                         f"{script}: exit {result.returncode}, see {log_path}:\n"
                         + "\n".join((result.stdout + result.stderr).strip().splitlines()[-15:])):
        return {}
    return facts


def values_of(facts, key):
    """Parameter values a script reported: index -> (Ardour's control value, get_processor_param)."""
    return {int(i): (float(control), float(plugin)) for i, control, plugin in facts.get(key, [])}


def check_values(checks, label, values, expected):
    wrong = []
    for index in range(62):
        want = single(expected.get(index, 0.0))
        control, plugin = values.get(index, (None, None))
        if control is None or single(control) != want or single(plugin) != want:
            wrong.append(f"{index}: control {control}, plug-in {plugin}, expected {want:.9g}")
    checks.expect(not wrong, f"{label}: {len(wrong)} parameters differ: " + "; ".join(wrong[:8]))


def exported_wav(folder, checks, label):
    files = [os.path.join(folder, name) for name in os.listdir(folder) if name.endswith(".wav")] \
        if os.path.isdir(folder) else []
    if not checks.expect(len(files) == 1, f"{label}: {len(files)} WAV files in {folder}"):
        return None
    return files[0]


def check_export(checks, label, path, frames):
    """Format, length, finite and not silent; returns the samples."""
    fields, samples = read_wav(path)
    checks.expect(fields == {"format": 3, "channels": 2, "rate": RATE, "bits": 32},
                  f"{label}: format {fields}, expected 32-bit float stereo at {RATE} Hz")
    checks.expect(len(samples) == 2 * frames, f"{label}: {len(samples) // 2} frames, expected {frames}")
    checks.expect(all(math.isfinite(x) for x in samples), f"{label}: samples that are not finite")
    peak = max((abs(x) for x in samples), default=0.0)
    checks.expect(peak > 0.01, f"{label}: silent (peak {peak:g})")
    rms = math.sqrt(sum(x * x for x in samples) / max(len(samples), 1))
    print(f"{label}: {len(samples) // 2} frames ({len(samples) / 2 / RATE:.3f} s), peak {peak:.4f}, "
          f"RMS {rms:.4f}")
    return samples


def render(host, plugin, out, options):
    # A plug-in that plays notes into silence (a planted fault) makes gorak-host exit with 1 after
    # writing the file: the comparisons with the export then tell what is wrong.
    if os.path.exists(out):
        os.remove(out)
    result = subprocess.run([host, "render", plugin, "--out", out] + options, capture_output=True,
                            timeout=RUN_TIMEOUT)
    if result.returncode not in (0, 1) or not os.path.exists(out):
        raise subprocess.CalledProcessError(result.returncode, result.args, result.stdout, result.stderr)
    return read_wav(out)[1]


def check_against(checks, label, ours, reference, first, last, near=True):
    level, correlation = compare(ours, reference, first, last, STEP_FRAMES)
    span = f"{first / RATE:.2f}-{last / RATE:.2f} s"
    print(f"{label} ({span}): level {level:+.2f} dB, envelope correlation {correlation:.3f}")
    if near:
        checks.expect(abs(level) <= LEVEL_TOLERANCE_DB and correlation >= MIN_CORRELATION,
                      f"{label} ({span}): level {level:+.2f} dB, correlation {correlation:.3f}; expected within "
                      f"{LEVEL_TOLERANCE_DB} dB and at least {MIN_CORRELATION}")
    else:
        checks.expect(abs(level) > 3 * LEVEL_TOLERANCE_DB or correlation < MIN_CORRELATION,
                      f"{label} ({span}): level {level:+.2f} dB, correlation {correlation:.3f}: the comparison "
                      "does not tell this render from the export")


def check_scan_entry(checks, info):
    expected = {"id": str(GORAK_ID), "name": "Gorak", "n_inputs": "0", "n_outputs": "2", "n_midi_inputs": "1",
                "is_instrument": "1", "can_process_replace": "1", "has_editor": "1"}
    got = {key: info.get(key) for key in expected}
    checks.expect(got == expected, f"scan cache entry {got}, expected {expected}")
    print(f"scan: {info.get('name')} id {info.get('id')} ({info.get('category')}), {info.get('n_outputs')} "
          f"outputs, MIDI in {info.get('n_midi_inputs')} out {info.get('n_midi_outputs')}")


def check_what_ardour_sees(checks, facts, host, plugin, plugin_argument, plugin_format):
    """The plug-in list, the parameter names and ranges and the program names, against Gorak's
    tables and against what gorak-host reads from the VST 2 binary."""
    listed = [f for f in facts.get(plugin_format.name, []) if plugin_format.is_listed(f, plugin_argument)]
    checks.expect(len(listed) == 1 and listed[0][:2] == ["Gorak", plugin_format.plugin_id],
                  f"Ardour's plug-in list for {plugin_argument}: {listed}")
    checks.expect(facts.get("plugin", [[None]])[0][:2] == ["Gorak", plugin_format.plugin_id],
                  f"the track's plug-in: {facts.get('plugin')}")
    if plugin_format.maker is not None:
        checks.expect(facts.get("plugin", [[None]])[0][2:3] == [plugin_format.maker],
                      f"the plug-in's maker in Ardour: {facts.get('plugin')}, expected {plugin_format.maker!r}")
    checks.expect(facts.get("parameter_count") == [[str(plugin_format.parameter_count)]],
                  f"parameter count {facts.get('parameter_count')}, expected {plugin_format.parameter_count}")
    info = json.loads(subprocess.run([host, "info", plugin, "--json"], capture_output=True, text=True, check=True,
                                     timeout=RUN_TIMEOUT).stdout)
    names = {int(i): name for i, name, _, _ in facts.get("parameter", [])}
    ranges = {int(i): (float(lower), float(upper)) for i, _, lower, upper in facts.get("parameter", [])}
    host_names = plugin_format.parameter_names(info)
    wrong = [f"{i}: {names.get(i)!r} in {ranges.get(i)}" for i in range(62)
             if names.get(i) != host_names.get(i) or ranges.get(i) != (0.0, 1.0)]
    checks.expect(not wrong, f"parameter names or ranges in Ardour: {wrong[:8]}")
    wrong = [f"{i}: {names.get(i)!r}" for i, both in PARAMETER_NAMES.items()
             if names.get(i) != plugin_format.parameter_name(both)]
    checks.expect(not wrong, f"parameter names in Ardour: {wrong}")
    programs = {int(i): label for i, label in facts.get("program", [])}
    host_programs = {p["index"]: plugin_format.program_label(p["index"], p["indexedName"]) for p in info["programs"]}
    checks.expect(programs == host_programs and len(programs) == 64,
                  f"Ardour's presets are not Gorak's 64 programs: {len(programs)} presets, differing at "
                  f"{[i for i in range(65) if programs.get(i) != host_programs.get(i)][:8]}")
    wrong = [f"{i}: {programs.get(i)!r}" for i, name in PROGRAM_NAMES.items()
             if programs.get(i) != plugin_format.program_label(i, name)]
    checks.expect(not wrong, f"program names in Ardour: {wrong}")
    print(f"Ardour sees {len(names)} parameters ({names.get(0)!r} .. {names.get(61)!r}) and {len(programs)} "
          f"programs ({programs.get(0)!r} .. {programs.get(63)!r})")


def export_offset(facts):
    """The export's offset the Lua script reported: how many frames late Ardour plays the track."""
    start = facts.get("export_start", [])
    return int(start[0][3]) if start and len(start[0]) > 3 else 0


def check_first_sound(checks, label, samples, facts):
    """The first note starts at frame 0 of the region: Gorak sounds within FIRST_SOUND_FRAMES of
    it reaching the plug-in, which is the export's offset later. Raises LateStart when only the
    offset makes the sound late."""
    onset, offset = first_sound(samples), export_offset(facts)
    waited = facts.get("export_start", [["?", "?"]])[0]
    print(f"{label}: first sound at frame {onset} (the first note starts at frame 0; Ardour waited {waited[0]} ms "
          f"for its latency compensation, {'in effect' if waited[1] == 'true' else 'NOT in effect'}, "
          f"export offset {offset})")
    if onset is not None and onset > FIRST_SOUND_FRAMES and offset > 0 and onset - offset <= FIRST_SOUND_FRAMES:
        raise LateStart(label, offset, onset)
    checks.expect(onset is not None and onset - offset <= FIRST_SOUND_FRAMES,
                  f"{label}: first sound at frame {onset}, expected within {FIRST_SOUND_FRAMES} frames of the note "
                  f"(export offset {offset})")


def check_first_run(checks, facts, host, plugin, root, export_folder):
    checks.expect(facts.get("region_notes") == [["3"]], f"notes in the region: {facts.get('region_notes')}")
    check_values(checks, f"after program {PROGRAM} and the two settings", values_of(facts, "value"),
                 {**PROGRAM_15, **SETTINGS})
    frames = PHRASE_SECONDS * RATE
    path = exported_wav(export_folder, checks, "first export")
    if not path:
        return
    ours = check_export(checks, "first export (notes from the region's model)", path, frames)
    check_first_sound(checks, "first export", ours, facts)
    options = ["--notes", PHRASE, "--seconds", str(PHRASE_SECONDS), "--program", str(PROGRAM)]
    same = render(host, plugin, os.path.join(root, "reference-phrase.wav"), options + setting_options(SETTINGS))
    full_volume = render(host, plugin, os.path.join(root, "reference-phrase-full-volume.wav"),
                         options + setting_options({52: SETTINGS[52]}))
    check_against(checks, "first export against gorak-host with the same settings", ours, same, 0, frames)
    check_against(checks, "first export against gorak-host with MAIN_VOL 1", ours, full_volume, 0, frames,
                  near=False)


def setting_options(settings):
    return [option for index, value in settings.items() for option in ("--param", f"{index}={value}")]


def mark_controllers_as_steps(session_file, source_name):
    """Ardour interpolates a region's controllers and pitch bend between their events unless the
    source says they are steps; the plug-in should get the file's values as they stand."""
    tree = ElementTree.parse(session_file)
    for source in tree.getroot().iter("Source"):
        if source.get("name") == source_name:
            for parameter in ("midicc-0-7", "midi-pitch-bender-0"):
                ElementTree.SubElement(source, "InterpolationStyle", {"parameter": parameter, "style": "Discrete"})
    tree.write(session_file, encoding="UTF-8", xml_declaration=True)


def check_reload(checks, facts, notes, plugin_format):
    restored = values_of(facts, "restored")
    print("restored: " + ", ".join(f"{i} = {restored.get(i, ('?',))[0]}" for i in sorted(SETTINGS))
          + f"; Ardour's last preset {facts.get('last_preset', [['?']])[0][0]!r}")
    check_values(checks, "restored by the reloaded session", restored, {**PROGRAM_15, **SETTINGS})
    checks.expect(facts.get("region_notes") == [[str(notes)]],
                  f"notes Ardour read from the MIDI file: {facts.get('region_notes')}, expected {notes}")
    check_values(checks, "after playing the file's program change", values_of(facts, "played"),
                 plugin_format.played_values())
    labels = [f[0] for f in facts.get("last_preset", [])]
    checks.expect(labels[-1:] == [plugin_format.program_label(SECOND_PROGRAM, PROGRAM_NAMES[SECOND_PROGRAM])],
                  f"Ardour's last preset after selecting {SECOND_PROGRAM}: {labels}")
    check_values(checks, f"after selecting program {SECOND_PROGRAM}", values_of(facts, "selected"), PROGRAM_63)


def check_second_export(checks, facts, host, plugin, root, export_folder):
    frames = MIDI_SECONDS * RATE
    path = exported_wav(export_folder, checks, "second export")
    if not path:
        return
    ours = check_export(checks, "second export (the MIDI file)", path, frames)
    check_first_sound(checks, "second export", ours, facts)

    ticks, events = read_midi_file(os.path.join(root, "test-phrase.mid"))
    # As the session does: the program first, then the file's own program changes.
    restored_state = ["--program", str(PROGRAM), "--keep-program-changes"] + setting_options(SETTINGS)
    factory_state = ["--program", str(PROGRAM), "--keep-program-changes"]
    renders = {}
    # (name, kind of channel message left out of the file, plug-in state)
    for name, left_out, state in (("same", None, restored_state), ("factory", None, factory_state),
                                  ("no-program-change", 0xC0, restored_state), ("no-bend", 0xE0, restored_state)):
        midi = os.path.join(root, f"reference-{name}.mid")
        write_format_0(midi, ticks, [e for e in events if e[2][0] & 0xF0 != left_out])
        renders[name] = render(host, plugin, os.path.join(root, f"reference-{name}.wav"),
                               ["--midi", midi, "--seconds", str(MIDI_SECONDS)] + state)
    bar = 2 * RATE
    # (what, gorak-host render, frames, whether it must match the export)
    comparisons = [
        ("bars 1-2 against gorak-host with the restored settings", "same", (0, 2 * bar), True),
        ("bars 1-2 against gorak-host with program 15 as the factory has it", "factory", (0, 2 * bar), False),
        ("bars 3-4 (program 63) against gorak-host", "same", (2 * bar, 4 * bar), True),
        ("bars 3-4 against gorak-host without the program change", "no-program-change", (2 * bar, 4 * bar), False),
    ]
    for label, name, (first, last), near in comparisons:
        check_against(checks, label, ours, renders[name], first, last, near)

    pitches = [("Ardour", ours, BENT_HZ), ("gorak-host", renders["same"], BENT_HZ),
               ("gorak-host without the bend", renders["no-bend"], UNBENT_HZ)]
    found = {label: fundamental(samples, RATE, *BEND_WINDOW) for label, samples, _ in pitches}
    print("held A1 in bar 4: " + ", ".join(f"{label} {hz:.2f} Hz" for label, hz in found.items()))
    for label, _, expected in pitches:
        checks.expect(abs(found[label] - expected) <= 0.03 * expected,
                      f"{label}: the held A1 sounds at {found[label]:.2f} Hz, expected {expected} Hz")


def create_session_arguments(session, export_folder, plugin_argument, format_name="lxvst", program=PROGRAM,
                             settings=SETTINGS, phrase=PHRASE, seconds=PHRASE_SECONDS):
    """The command-line arguments of create_session.lua; program None selects none."""
    return [session, SESSION_NAME, str(RATE), export_folder, PRESET_ID, plugin_argument, format_name,
            "-" if program is None else str(program), ",".join(f"{i}={v}" for i, v in settings.items()), phrase,
            str(seconds)]


def run_sequence(root, plugin, host, demo, checks, plugin_format):
    """Scan, first session with its export, second session from the saved one with its export;
    each step's facts are checked as they come. Raises ArdourCrashed or LateStart."""
    os.makedirs(os.path.join(root, "plugins"))
    env = private_environment(root)
    shutil.copytree(os.path.join(HERE, "export"), os.path.join(env["XDG_CONFIG_HOME"], "ardour7", "export"))
    plugin_argument = plugin_format.install(root, plugin, env, checks)
    session = os.path.join(root, "session")
    first_export = os.path.join(root, "export-phrase")
    facts = run_lua("create_session.lua", create_session_arguments(session, first_export, plugin_argument,
                                                                   plugin_format.name),
                    env, os.path.join(root, "create_session.log"), checks)
    if not facts:
        return
    check_what_ardour_sees(checks, facts, host, plugin, plugin_argument, plugin_format)
    check_first_run(checks, facts, host, plugin, root, first_export)
    source = facts.get("region_source", [[""]])[0][0]
    found = [os.path.join(folder, source) for folder, _, files in os.walk(os.path.join(session, "interchange"))
             if source in files]
    if not checks.expect(len(found) == 1, f"the region's file {source!r}: found {found}"):
        return
    notes = make_test_phrase(demo, found[0])
    shutil.copy2(found[0], os.path.join(root, "test-phrase.mid"))
    mark_controllers_as_steps(os.path.join(session, SESSION_NAME + ".ardour"), source)
    second_export = os.path.join(root, "export-midi-file")
    facts = run_lua("reload_session.lua", [session, SESSION_NAME, second_export, PRESET_ID,
                                           str(MIDI_SECONDS), str(SECOND_PROGRAM), plugin_format.name],
                    env, os.path.join(root, "reload_session.log"), checks)
    if facts:
        check_reload(checks, facts, notes, plugin_format)
        check_second_export(checks, facts, host, plugin, root, second_export)


def run_control(root):
    """The same two Ardour runs on a track without an instrument. Returns the number of runs
    made and the signal that ended one, or None."""
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(root)
    env = private_environment(root)
    shutil.copytree(os.path.join(HERE, "export"), os.path.join(env["XDG_CONFIG_HOME"], "ardour7", "export"))
    session = os.path.join(root, "session")
    steps = [("create_session.lua", create_session_arguments(session, os.path.join(root, "export-phrase"), "-")),
             ("reload_session.lua", [session, SESSION_NAME, os.path.join(root, "export-midi-file"), PRESET_ID,
                                     str(MIDI_SECONDS), "-"])]
    checks = Checks()
    for runs, (script, arguments) in enumerate(steps, start=1):
        try:
            facts = run_lua(script, arguments, env, os.path.join(root, script.replace(".lua", ".log")), checks)
        except ArdourCrashed as crash:
            return runs, crash.signal_number
        if not facts:
            print(f"the control run without a plug-in did not finish: {'; '.join(checks.failures)}")
            return runs, None
    return len(steps), None


class CrashTally:
    """Runs of ardour7-lua and the crashes among them, with Gorak and without a plug-in."""

    def __init__(self, path):
        self.path = path
        self.counts = {"gorak": [0, 0], "control": [0, 0], "late starts": [0, 0]}
        try:
            with open(path) as f:
                self.counts.update(json.load(f))
        except (OSError, ValueError):
            pass

    def add(self, kind, runs, crashes):
        self.counts[kind][0] += runs
        self.counts[kind][1] += crashes
        with open(self.path, "w") as f:
            json.dump(self.counts, f)

    def report(self):
        (gorak_runs, gorak_crashes), (control_runs, control_crashes) = self.counts["gorak"], self.counts["control"]
        print(f"Ardour crashes in this work folder: with Gorak {gorak_crashes} of {gorak_runs} runs, "
              f"without a plug-in {control_crashes} of {control_runs}")
        p = fisher_higher(gorak_crashes, gorak_runs, control_crashes, control_runs)
        if p <= CLEARLY_HIGHER_P:
            print(f"WARNING: Ardour crashes clearly more often with Gorak than without a plug-in (p = {p:.2g}): "
                  "the crashes may follow the plug-in; see the logs of the retries above")


def fisher_higher(crashes_a, runs_a, crashes_b, runs_b):
    """One-sided Fisher exact test: the chance of at least crashes_a of the crashes falling among
    the runs of A when A and B crash alike."""
    total, crashes = runs_a + runs_b, crashes_a + crashes_b
    if runs_a == 0 or runs_b == 0 or crashes == 0:
        return 1.0
    ways = math.comb(total, crashes)
    return sum(math.comb(runs_a, k) * math.comb(runs_b, crashes - k)
               for k in range(crashes_a, min(runs_a, crashes) + 1)) / ways


def lua_runs_made(root):
    return sum(os.path.exists(os.path.join(root, name)) for name in ("create_session.log", "reload_session.log"))


def main():
    plugin, host, demo, work = sys.argv[1:5]
    options = sys.argv[5:]
    installed = "--installed" in options
    if "--lv2" in options:
        plugin_format = Lv2Format(options[options.index("--lv2") + 1], installed)
    else:
        plugin_format = VstFormat(installed)
    if shutil.which(ARDOUR_LUA) is None or not os.access(SCANNER, os.X_OK):
        print(f"{ARDOUR_LUA} or {SCANNER} is not installed: skipped")
        return SKIPPED
    started = time.monotonic()
    os.makedirs(work, exist_ok=True)
    tally = CrashTally(os.path.join(work, TALLY_FILE))
    root = os.path.join(work, "ardour")
    for attempt in range(1, TRIES + 1):
        shutil.rmtree(root, ignore_errors=True)
        checks = Checks()
        try:
            run_sequence(root, plugin, host, demo, checks, plugin_format)
            tally.add("gorak", lua_runs_made(root), 0)
            tally.add("late starts", 1, 0)
            break
        except LateStart as late:
            tally.add("gorak", lua_runs_made(root), 0)
            tally.add("late starts", 1, 1)
            tries, late_starts = tally.counts["late starts"]
            print(f"try {attempt} of {TRIES}: {late}; Ardour started late in {late_starts} of {tries} tries "
                  "in this work folder")
            if checks.failures:
                checks.expect(False, f"{late} after checks had failed: not repeated")
                break
            if attempt == TRIES:
                checks.expect(False, f"Ardour started late or crashed in all {TRIES} tries; the last: {late}")
            else:
                print(f"RETRY: starting try {attempt + 1} of {TRIES} in a fresh home")
        except ArdourCrashed as crash:
            tally.add("gorak", lua_runs_made(root), 1)
            print(f"try {attempt} of {TRIES}: {crash}; Ardour's last lines:")
            for line in crash.log_tail:
                print("    " + line)
            if checks.failures:
                checks.expect(False, f"{crash} after checks had failed: not repeated")
                break
            control_runs, control_signal = run_control(os.path.join(work, "control"))
            tally.add("control", control_runs, 1 if control_signal else 0)
            print("the same steps without a plug-in: "
                  + (f"ended by {signal_name(control_signal)}" if control_signal else "no crash"))
            tally.report()
            if attempt == TRIES:
                checks.expect(False, f"Ardour started late or crashed in all {TRIES} tries; the last: {crash}")
            else:
                print(f"RETRY: starting try {attempt + 1} of {TRIES} in a fresh home")
    if attempt > 1:
        print(f"needed {attempt} tries")

    for failure in checks.failures:
        print("FAIL:", failure)
    print(f"the Ardour test took {time.monotonic() - started:.1f} s")
    print(f"{checks.passed} passed, {len(checks.failures)} failed")
    if checks.failures:
        print(f"Ardour's files are kept in {root}")
        return 1
    shutil.rmtree(root, ignore_errors=True)
    shutil.rmtree(os.path.join(work, "control"), ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
