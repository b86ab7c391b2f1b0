#!/usr/bin/env python3
"""The sameness gate: every case of GateCases.cpp rendered through the plug-in must give exactly
the audio and meter calls fingerprinted in references.txt. See README.md for when regenerating
the references is legitimate.

    sameness.py check --references FILE --binary SAMENESS_BINARY --plugin PLUGIN
                      [--meters SAMENESS_METERS] [--wine] [--only NAME,...]
                      [--reverse] [--dirt N] [--malloc-perturb N]
        Renders every case and names each one that differs from the references.

    sameness.py regenerate [REVISION] [--references FILE] [--build-root DIR] [--no-compare]
        Builds the plug-in of REVISION (a commit, tag or branch; default: the working tree as it
        is) with this tree's gate programs and writes its fingerprints to the references file.
        Prints which cases changed and, unless --no-compare, where each changed case first
        differs from the revision the old references were made from.

    sameness.py compare [REVISION [OTHER]] [--build-root DIR] [--only NAME,...]
        Renders the cases with the plug-ins of two revisions (default: the revision the
        references were made from, and the working tree) and names, for each case that differs,
        its first differing frame and meter call.
"""
import argparse
import concurrent.futures
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import textwrap

GATE_DIRECTORY = os.path.dirname(os.path.abspath(__file__))
REPOSITORY = os.path.dirname(os.path.dirname(GATE_DIRECTORY))
DEFAULT_REFERENCES = os.path.join(GATE_DIRECTORY, "references.txt")
DEFAULT_BUILD_ROOT = os.path.join(REPOSITORY, "build", "sameness")
WORKING_TREE = "working-tree"
DEFAULT_DIRT = 0x5EED
DEFAULT_MALLOC_PERTURB = 165

HEADER = """\
# Fingerprints of the sameness gate's reference renders, one case a line:
#   NAME FRAMES AUDIO-SHA256 METER-CALLS METERS-SHA256
# AUDIO-SHA256 is taken over the rendered frames as interleaved stereo float32, little-endian;
# METERS-SHA256 over the meterChanged calls as (audio call number, index, value), 12 bytes each.
# Written by tests/sameness/sameness.py regenerate; see tests/sameness/README.md before you do.
"""
REVISION_PREFIX = "# plug-in revision: "


class GateError(Exception):
    pass


# ---------------------------------------------------------------------------------------------
# Fingerprint files and program output

def parse_lines(text, fields, origin):
    """{name: tuple of fields} from lines of NAME and fields - 1 more words."""
    result = {}
    for number, line in enumerate(text.splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        words = line.split()
        if len(words) != fields:
            raise GateError(f"{origin}, line {number}: expected {fields} words: {line}")
        if words[0] in result:
            raise GateError(f"{origin}, line {number}: case {words[0]} appears twice")
        result[words[0]] = tuple(words[1:])
    return result


def read_references(path):
    with open(path) as f:
        text = f.read()
    revision = None
    for line in text.splitlines():
        if line.startswith(REVISION_PREFIX):
            revision = line[len(REVISION_PREFIX):].split()[0]
    return parse_lines(text, 5, path), revision


def write_references(path, fingerprints, revision_text):
    with open(path + ".new", "w") as f:
        f.write(HEADER)
        f.write(REVISION_PREFIX + revision_text + "\n")
        for name, fields in fingerprints.items():
            f.write(" ".join((name,) + tuple(fields)) + "\n")
    os.replace(path + ".new", path)


def run_program(command, wine=False, malloc_perturb=None, timeout=600):
    environment = dict(os.environ)
    if malloc_perturb is not None:
        environment["MALLOC_PERTURB_"] = str(malloc_perturb)
    if wine:
        command = ["wine"] + command
    result = subprocess.run(command, capture_output=True, text=True, timeout=timeout, env=environment)
    if result.returncode != 0:
        raise GateError(f"{' '.join(command)}: exit {result.returncode}\n{result.stderr.strip()}")
    return result.stdout


def selection_arguments(only=None, in_range=False):
    words = []
    if only:
        words += ["--only", ",".join(only)]
    if in_range:
        words.append("--in-range")
    return words


def gate_arguments(only=None, in_range=False, reverse=False, dirt=DEFAULT_DIRT, dump=None):
    words = selection_arguments(only, in_range) + ["--dirt", str(dirt)]
    if reverse:
        words.append("--reverse")
    if dump:
        words += ["--dump", dump]
    return words


def selected_names(binary, only=None, in_range=False, wine=False):
    return run_program([binary, "--list"] + selection_arguments(only, in_range), wine).split()


def render(binary, plugin, meters=None, wine=False, only=None, in_range=False, reverse=False, dirt=DEFAULT_DIRT,
           malloc_perturb=DEFAULT_MALLOC_PERTURB, dump=None):
    """({name: (frames, audio)} from the binary, {name: (frames, audio, calls, meters)} or None)."""
    binary_dump = meters_dump = None
    if dump:
        binary_dump, meters_dump = os.path.join(dump, "binary"), os.path.join(dump, "meters")
        for directory in (binary_dump, meters_dump):
            os.makedirs(directory, exist_ok=True)
    perturb = None if wine else malloc_perturb
    # The two programs run side by side.
    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        binary_run = pool.submit(run_program, [binary, plugin] + gate_arguments(only, in_range, reverse, dirt, binary_dump),
                                 wine, perturb)
        meter_run = None
        if meters:
            meter_run = pool.submit(run_program, [meters] + gate_arguments(only, in_range, reverse, dirt, meters_dump),
                                    False, perturb)
        binary_result = parse_lines(binary_run.result(), 3, os.path.basename(binary))
        meter_result = parse_lines(meter_run.result(), 5, os.path.basename(meters)) if meter_run else None
    return binary_result, meter_result


def joined(binary_result, meter_result):
    """The reference lines of one render: the binary's audio with the object's meter calls, after
    checking that the binary and the object rendered the same audio."""
    problems = []
    fingerprints = {}
    for name, (frames, audio) in binary_result.items():
        meter_fields = meter_result.get(name)
        if meter_fields is None:
            problems.append(f"{name}: rendered by the binary only")
            continue
        if meter_fields[:2] != (frames, audio):
            problems.append(f"{name}: the binary and the linked object render different audio")
        fingerprints[name] = (frames, audio, meter_fields[2], meter_fields[3])
    for name in meter_result:
        if name not in binary_result:
            problems.append(f"{name}: rendered by the linked object only")
    return fingerprints, problems


# ---------------------------------------------------------------------------------------------
# check

class WinePrefix:
    """A fresh Wine prefix for the programs run inside the block, removed afterwards."""

    def __enter__(self):
        self.prefix = tempfile.mkdtemp(prefix="gorak-sameness-wine-")
        os.environ.update({"WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml=", "WINEARCH": "win64",
                           "WINEPREFIX": self.prefix})
        with open(os.path.join(self.prefix, "wineboot.log"), "w") as log:
            subprocess.run(["wineboot", "-i"], stdout=log, stderr=subprocess.STDOUT, check=True, timeout=300)
        return self

    def __exit__(self, *_):
        subprocess.run(["wineserver", "-k"], capture_output=True)
        shutil.rmtree(self.prefix, ignore_errors=True)


def check(arguments):
    references, revision = read_references(arguments.references)
    only = arguments.only.split(",") if arguments.only else None
    # Under Wine only the cases whose parameters lie in 0..1: see GateCase.h.
    in_range = arguments.wine
    if arguments.wine:
        with WinePrefix():
            names = selected_names(arguments.binary, only, in_range, wine=True)
            binary_result, meter_result = render(arguments.binary, arguments.plugin, None, True, only, in_range,
                                                 arguments.reverse, arguments.dirt)
    else:
        names = selected_names(arguments.binary, only)
        binary_result, meter_result = render(arguments.binary, arguments.plugin, arguments.meters, False, only,
                                             False, arguments.reverse, arguments.dirt, arguments.malloc_perturb)

    failures = []
    expected = {}
    for name in names:
        if name in references:
            expected[name] = references[name]
        else:
            failures.append(f"{name}: a case without a reference (regenerate the references)")
    if only is None and not in_range:
        for name in references:
            if name not in expected:
                failures.append(f"{name}: a reference for a case the gate no longer has")
    for name, (frames, audio, calls, meters) in expected.items():
        differences = []
        got = binary_result.get(name)
        if got is None:
            failures.append(f"{name}: not rendered")
            continue
        if got[0] != frames:
            differences.append(f"{got[0]} frames instead of {frames}")
        elif got[1] != audio:
            differences.append("the audio differs")
        if meter_result is not None:
            meter_fields = meter_result.get(name)
            if meter_fields is None:
                differences.append("not rendered by the meter program")
            else:
                if meter_fields[:2] != got:
                    differences.append("the linked object's audio differs from the binary's")
                if meter_fields[2] != calls:
                    differences.append(f"{meter_fields[2]} meter calls instead of {calls}")
                elif meter_fields[3] != meters:
                    differences.append("the meter calls differ")
        if differences:
            failures.append(f"{name}: " + "; ".join(differences))

    what = "the Windows plug-in under Wine" if arguments.wine else os.path.basename(arguments.plugin)
    checked = "audio" + (" and meter calls" if meter_result is not None else "")
    print(f"sameness gate: {len(names)} cases through {what}, {checked} against {arguments.references}")
    for failure in failures:
        print(f"DIFFERS {failure}")
    failed = {failure.split(":")[0] for failure in failures}
    print(f"{sum(1 for name in names if name not in failed)} passed, {len(failed)} failed")
    if failures:
        where = f" {revision}" if revision else " REVISION"
        print(f"To see where each case first differs: tests/sameness/sameness.py compare{where}")
        print("Regenerating is for deliberate changes to the sound only: tests/sameness/README.md")
        return 1
    return 0


# ---------------------------------------------------------------------------------------------
# Building the plug-in of a revision

def git(*words, capture=True):
    result = subprocess.run(["git", "-C", REPOSITORY] + list(words), capture_output=capture, text=True)
    if result.returncode != 0:
        raise GateError(f"git {' '.join(words)}: {result.stderr.strip()}")
    return result.stdout.strip()


def resolve(revision):
    """(label for directory names, text for the references header, source directory or None)."""
    if revision is None or revision == WORKING_TREE:
        head = git("rev-parse", "HEAD")
        changed = git("status", "--porcelain", "--untracked-files=no", "--", ".", ":(exclude)tests/sameness")
        text = head + (" with uncommitted changes" if changed else "")
        return WORKING_TREE, text, REPOSITORY
    commit = git("rev-parse", "--verify", revision + "^{commit}")
    return "revision-" + commit[:12], commit, None


def build(revision, build_root, jobs):
    """Builds the plug-in of revision with this tree's gate programs; returns (programs, header text)."""
    label, text, source = resolve(revision)
    directory = os.path.join(build_root, label)
    if source is None:
        # A commit's files never change: extract them once.
        source = os.path.join(directory, "source")
        if not os.path.isdir(source):
            extracting = source + ".partial"
            shutil.rmtree(extracting, ignore_errors=True)
            os.makedirs(extracting)
            archive = subprocess.Popen(["git", "-C", REPOSITORY, "archive", text], stdout=subprocess.PIPE)
            subprocess.run(["tar", "-x", "-C", extracting], stdin=archive.stdout, check=True)
            if archive.wait() != 0:
                raise GateError(f"git archive {text} failed")
            os.replace(extracting, source)
    binary_directory = os.path.join(directory, "build")
    print(f"building the plug-in of {revision or 'the working tree'} ({text}) in {binary_directory}", flush=True)
    configure = ["cmake", "-S", GATE_DIRECTORY, "-B", binary_directory, "-G", "Ninja",
                 "-DCMAKE_BUILD_TYPE=Release", f"-DGORAK_SOURCE_DIR={source}"]
    for command in (configure, ["cmake", "--build", binary_directory, "-j", str(jobs),
                                "--target", "sameness-binary", "sameness-meters", "Gorak"]):
        result = subprocess.run(command, capture_output=True, text=True)
        if result.returncode != 0:
            raise GateError(f"{' '.join(command)} failed:\n{result.stdout[-4000:]}{result.stderr[-4000:]}")
    plugin = os.path.join(binary_directory, "out", "Gorak.so")
    programs = (os.path.join(binary_directory, "sameness-binary"), plugin,
                os.path.join(binary_directory, "sameness-meters"))
    for path in programs:
        if not os.path.exists(path):
            raise GateError(f"the build made no {path}")
    return programs, text


def regenerate(arguments):
    (binary, plugin, meters), revision_text = build(arguments.revision, arguments.build_root, arguments.jobs)
    fingerprints, problems = joined(*render(binary, plugin, meters))
    again, more = joined(*render(binary, plugin, meters, reverse=True, dirt=0x9E3779B9, malloc_perturb=90))
    if again != fingerprints:
        problems.append("two renders of the same build differ: the plug-in is not deterministic")
        problems += [f"{name}: not deterministic" for name in fingerprints if again.get(name) != fingerprints[name]]
    if problems:
        for problem in problems + more:
            print(problem)
        print("references not written")
        return 1

    old, old_revision = {}, None
    if os.path.exists(arguments.references):
        old, old_revision = read_references(arguments.references)
        old_text = open(arguments.references).read()
        if "with uncommitted changes" in old_text or old_revision == "planted":
            old_revision = None
    write_references(arguments.references, fingerprints, revision_text)
    changed = [name for name in fingerprints if name in old and old[name] != fingerprints[name]]
    added = [name for name in fingerprints if name not in old]
    removed = [name for name in old if name not in fingerprints]
    print(f"wrote {len(fingerprints)} cases to {arguments.references} from {revision_text}")
    for title, names in (("changed", changed), ("new", added), ("removed", removed)):
        if names:
            print(textwrap.fill(f"{len(names)} {title}: {' '.join(names)}", 100, subsequent_indent="    ", break_on_hyphens=False))
    if not (changed or added or removed):
        print("no case changed")
    if changed and old_revision and not arguments.no_compare:
        # Where each changed case first differs from the revision the old references came from.
        print(f"where the changed cases first differ from {old_revision}:", flush=True)
        old_programs, _ = build(old_revision, arguments.build_root, arguments.jobs)
        work = tempfile.mkdtemp(prefix="gorak-sameness-")
        try:
            for index, programs in enumerate((old_programs, (binary, plugin, meters))):
                render(*programs, only=changed, dump=os.path.join(work, str(index)))
            for line in compare_dumps(os.path.join(work, "0"), os.path.join(work, "1"), changed):
                print(line)
        finally:
            shutil.rmtree(work, ignore_errors=True)
    return 0


# ---------------------------------------------------------------------------------------------
# Comparing two renders frame by frame

AUDIO_FRAME = 8
METER_CALL = 12


def first_difference(a, b, record):
    """Index of the first record that differs between byte strings a and b, or None."""
    if a == b:
        return None
    length = min(len(a), len(b))
    low, step = 0, 1 << 16
    while low < length and a[low:low + step] == b[low:low + step]:
        low += step
    offset = low
    while offset < length and a[offset] == b[offset]:
        offset += 1
    return offset // record


def describe_audio(name, a, b):
    frame = first_difference(a, b, AUDIO_FRAME)
    if frame is None:
        return None
    frames_a, frames_b = len(a) // AUDIO_FRAME, len(b) // AUDIO_FRAME
    if frame >= min(frames_a, frames_b):
        return f"{name}: {frames_a} frames and {frames_b} frames, the same up to the shorter end"
    left_a, right_a = struct.unpack_from("<ff", a, frame * AUDIO_FRAME)
    left_b, right_b = struct.unpack_from("<ff", b, frame * AUDIO_FRAME)
    channels = " and ".join(c for c, x, y in (("left", left_a, left_b), ("right", right_a, right_b))
                            if struct.pack("<f", x) != struct.pack("<f", y))
    differing = sum(1 for i in range(min(frames_a, frames_b))
                    if a[i * AUDIO_FRAME:(i + 1) * AUDIO_FRAME] != b[i * AUDIO_FRAME:(i + 1) * AUDIO_FRAME])
    return (f"{name}: audio first differs at frame {frame} ({channels}: {left_a!r} {right_a!r} "
            f"against {left_b!r} {right_b!r}); {differing} of {min(frames_a, frames_b)} frames differ")


def describe_meters(name, a, b):
    call = first_difference(a, b, METER_CALL)
    if call is None:
        return None
    calls_a, calls_b = len(a) // METER_CALL, len(b) // METER_CALL
    if call >= min(calls_a, calls_b):
        return f"{name}: {calls_a} and {calls_b} meter calls, the same up to the shorter end"
    first = struct.unpack_from("<iif", a, call * METER_CALL)
    second = struct.unpack_from("<iif", b, call * METER_CALL)
    return (f"{name}: meter call {call} first differs: audio call {first[0]}, meterChanged({first[1]}, "
            f"{first[2]!r}) against audio call {second[0]}, meterChanged({second[1]}, {second[2]!r})")


def compare_dumps(first, second, names):
    """Lines naming each case whose dumps differ, with where."""
    lines = []
    for name in names:
        for kind, suffix, describe in (("binary", "audio", describe_audio), ("meters", "meters", describe_meters)):
            paths = [os.path.join(directory, kind, f"{name}.{suffix}") for directory in (first, second)]
            if not all(os.path.exists(path) for path in paths):
                continue
            contents = []
            for path in paths:
                with open(path, "rb") as f:
                    contents.append(f.read())
            line = describe(name, *contents)
            if line:
                lines.append(line)
    return lines


def compare(arguments):
    revision = arguments.revision
    if revision is None:
        _, revision = read_references(arguments.references)
        if revision is None:
            raise GateError(f"{arguments.references} names no revision: give one")
    other = arguments.other or WORKING_TREE
    only = arguments.only.split(",") if arguments.only else None
    renders = []
    work = tempfile.mkdtemp(prefix="gorak-sameness-")
    try:
        for index, which in enumerate((revision, other)):
            (binary, plugin, meters), text = build(which, arguments.build_root, arguments.jobs)
            dump = os.path.join(work, str(index))
            fingerprints, problems = joined(*render(binary, plugin, meters, only=only, dump=dump))
            for problem in problems:
                print(f"{which}: {problem}")
            renders.append((which, text, fingerprints, dump))
        (first, first_text, first_prints, first_dump), (second, second_text, second_prints, second_dump) = renders
        names = [name for name in first_prints if name in second_prints]
        differing = [name for name in names if first_prints[name] != second_prints[name]]
        print(f"{len(names)} cases, {len(differing)} differ between {first} ({first_text}) and {second} ({second_text})")
        for line in compare_dumps(first_dump, second_dump, differing):
            print(line)
        for name in first_prints.keys() ^ second_prints.keys():
            print(f"{name}: rendered by one revision only")
        return 1 if differing else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)

    checking = commands.add_parser("check", help="render every case and compare with the references")
    checking.add_argument("--references", default=DEFAULT_REFERENCES)
    checking.add_argument("--binary", required=True, help="sameness-binary (or sameness-binary.exe with --wine)")
    checking.add_argument("--plugin", required=True, help="Gorak.so (or Gorak.dll with --wine)")
    checking.add_argument("--meters", help="sameness-meters; without it the meter calls are not checked")
    checking.add_argument("--wine", action="store_true", help="run the binary program under Wine")
    checking.add_argument("--only", help="comma-separated case names")
    checking.add_argument("--reverse", action="store_true")
    checking.add_argument("--dirt", type=lambda text: int(text, 0), default=DEFAULT_DIRT)
    checking.add_argument("--malloc-perturb", type=int, default=DEFAULT_MALLOC_PERTURB)

    for name, text in (("regenerate", "write the references from a revision's plug-in"),
                       ("compare", "find where the renders of two revisions differ")):
        sub = commands.add_parser(name, help=text)
        sub.add_argument("revision", nargs="?", help=f"a commit, tag or branch, or {WORKING_TREE}")
        if name == "compare":
            sub.add_argument("other", nargs="?", help=f"the second revision (default {WORKING_TREE})")
            sub.add_argument("--only", help="comma-separated case names")
        else:
            sub.add_argument("--no-compare", action="store_true",
                             help="do not show where changed cases first differ from the old references' revision")
        sub.add_argument("--references", default=DEFAULT_REFERENCES)
        sub.add_argument("--build-root", default=DEFAULT_BUILD_ROOT)
        sub.add_argument("--jobs", type=int, default=min(len(os.sched_getaffinity(0)), 8))

    arguments = parser.parse_args()
    try:
        if arguments.command == "check":
            return check(arguments)
        if arguments.command == "regenerate":
            return regenerate(arguments)
        return compare(arguments)
    except (GateError, subprocess.SubprocessError, OSError) as error:
        print(f"sameness gate: {error}")
        return 1


if __name__ == "__main__":
    sys.exit(main())
