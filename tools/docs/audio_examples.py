#!/usr/bin/python3
"""The README's audio examples (docs/audio/*.ogg): short phrases played through the built plug-in
by `gorak-host render`, each on one factory program, encoded as Ogg Vorbis by sox. Beside them,
docs/audio/renders.sha256 holds the SHA-256 of each render (a 32-bit float WAV file, the same
bytes on every machine) from which its Ogg file was encoded.

    audio_examples.py write GORAK_HOST PLUGIN SOURCE_DIR
    audio_examples.py check GORAK_HOST PLUGIN SOURCE_DIR [--fresh DIRECTORY]

write renders every example and rewrites the Ogg files and renders.sha256. check renders them
afresh and fails unless each render has the recorded SHA-256, each Ogg file decodes to its render
(as many frames, the coding error at least 10 dB below the signal), docs/audio holds no other
Ogg file and the README links every example: a changed program or phrase, or a file encoded from
another render, shows. The build rewrites them with
`cmake --build build/release --target audio-examples`. Needs sox (with its Ogg Vorbis format,
Debian's libsox-fmt-base) and python3-numpy.
"""
import argparse
import hashlib
import os
import subprocess
import sys
import tempfile
from dataclasses import dataclass

import numpy

AUDIO_FOLDER = os.path.join("docs", "audio")
MANIFEST = "renders.sha256"
OGG_QUALITY = "4"  # sox -C: Vorbis quality 4, about 130 kbit/s for these phrases
# Vorbis codes these phrases with an error of -15 to -34 dB (wide echoes code worst); the render of
# another program or phrase differs by about 0 dB or more.
MOST_CODING_ERROR_DB = -10.0


@dataclass(frozen=True)
class Example:
    name: str  # the file is docs/audio/NAME.ogg
    program: int
    arguments: tuple  # what gorak-host render plays, after the plug-in and the program

    def render_command(self, host, plugin, out):
        return [host, "render", plugin, "--program", str(self.program), *self.arguments, "--out", out]


def _notes(*notes):
    """A note string from (note, start beat, length in beats, velocity)."""
    return " ".join(f"{note}:{start:g}:{length:g}@{velocity}" for note, start, length, velocity in notes)


# Gorak sounds note 81 at 440 Hz: the bass lines play from note 45 (sounding 55 Hz), the leads
# from note 72 (261.6 Hz).
EXAMPLES = (
    # The demo phrase: four bars of acid bass at 120 BPM with slides and accents; the MIDI file
    # selects program 15 itself.
    Example("303-acid-line", 15, ("--midi", os.path.join("tools", "demo", "demo.mid"))),
    Example("fat-dancefloor-bass", 2, (
        "--tempo", "124", "--seconds", "6", "--notes",
        _notes(*[(note, 0.5 * i, 0.3, 112 if i % 4 == 1 else 96)
                 for i, note in enumerate([45, 57, 45, 57, 48, 60, 43, 55, 45, 57, 45, 57, 52, 64, 50, 62])]))),
    Example("mini-moog-lead", 7, (
        "--tempo", "100", "--seconds", "8", "--notes",
        # Detached notes sweep the filter afresh; overlapping ones glide.
        _notes((72, 0, 0.45, 110), (75, 0.5, 0.45, 100), (79, 1, 1.1, 120), (77, 2, 0.45, 100), (75, 2.5, 0.45, 100),
               (74, 3, 1.1, 110), (72, 4, 2, 100)))),
    Example("holy-church-organ", 14, (
        "--tempo", "80", "--seconds", "9", "--notes",
        _notes((60, 0, 1, 100), (64, 1, 1, 100), (67, 2, 2, 100), (65, 4, 1, 100), (64, 5, 1, 100),
               (62, 6, 2, 100)))),
    Example("falling-starship-fx", 28, (
        "--tempo", "120", "--seconds", "9", "--notes",
        _notes((88, 0, 2.2, 110), (52, 2, 2.2, 110), (76, 4, 2, 127)))),
)


def render(example, host, plugin, source, directory):
    """Renders one example into DIRECTORY; returns the WAV file's path."""
    wav = os.path.join(directory, example.name + ".wav")
    result = subprocess.run(example.render_command(host, plugin, wav), cwd=source, capture_output=True,
                            text=True, timeout=120)
    if result.returncode != 0:
        raise RuntimeError(f"{example.name}: gorak-host render exited with {result.returncode}: "
                           f"{result.stderr.strip()}")
    return wav


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def samples(path):
    """The file's samples as 32-bit floats, interleaved, as sox decodes them."""
    result = subprocess.run(["sox", path, "-t", "f32", "-"], capture_output=True, timeout=120)
    if result.returncode != 0:
        raise RuntimeError(f"sox could not read {path}: {result.stderr.decode(errors='replace').strip()}")
    return numpy.frombuffer(result.stdout, dtype="<f4").astype(numpy.float64)


def coding_error_db(decoded, original):
    """The energy of the difference against the energy of the original, in dB."""
    error = float(numpy.sum((decoded - original) ** 2))
    signal = float(numpy.sum(original ** 2))
    return 10.0 * numpy.log10(max(error, 1e-30) / max(signal, 1e-30))


def read_manifest(path):
    entries = {}
    with open(path) as f:
        for line in f:
            if line.strip():
                digest, name = line.split()
                entries[name] = digest
    return entries


def write(host, plugin, source):
    folder = os.path.join(source, AUDIO_FOLDER)
    os.makedirs(folder, exist_ok=True)
    lines = []
    with tempfile.TemporaryDirectory(prefix="gorak-audio-examples-") as directory:
        for example in EXAMPLES:
            wav = render(example, host, plugin, source, directory)
            target = os.path.join(folder, example.name + ".ogg")
            temporary = os.path.join(folder, f".{example.name}.ogg")
            subprocess.run(["sox", wav, "-C", OGG_QUALITY, temporary], check=True, timeout=120)
            os.replace(temporary, target)
            lines.append(f"{sha256(wav)}  {example.name}.ogg\n")
            print(f"{os.path.relpath(target, source)}: program {example.program}, "
                  f"{os.path.getsize(target) // 1024} KiB")
    for stale in set(os.listdir(folder)) - {e.name + ".ogg" for e in EXAMPLES} - {MANIFEST}:
        if stale.endswith(".ogg"):
            os.remove(os.path.join(folder, stale))
            print(f"removed {os.path.join(AUDIO_FOLDER, stale)}, no longer an example")
    with open(os.path.join(folder, MANIFEST), "w") as f:
        f.writelines(lines)
    return 0


def check(host, plugin, source, fresh_directory):
    folder = os.path.join(source, AUDIO_FOLDER)
    problems = []
    try:
        recorded = read_manifest(os.path.join(folder, MANIFEST))
    except OSError as error:
        recorded = {}
        problems.append(f"{os.path.join(AUDIO_FOLDER, MANIFEST)}: {error.strerror}")
    expected = {example.name + ".ogg" for example in EXAMPLES}
    present = {name for name in os.listdir(folder) if name.endswith(".ogg")} if os.path.isdir(folder) else set()
    for name in sorted(present - expected):
        problems.append(f"{os.path.join(AUDIO_FOLDER, name)} is not one of the examples")
    with open(os.path.join(source, "README.md")) as f:
        readme = f.read()

    with tempfile.TemporaryDirectory(prefix="gorak-audio-examples-") as directory:
        for example in EXAMPLES:
            ogg_name = example.name + ".ogg"
            ogg = os.path.join(folder, ogg_name)
            wav = render(example, host, plugin, source, fresh_directory or directory)
            if f"({AUDIO_FOLDER}/{ogg_name})" not in readme:
                problems.append(f"README.md does not link {AUDIO_FOLDER}/{ogg_name}")
            if recorded.get(ogg_name) != sha256(wav):
                problems.append(f"{ogg_name}: the plug-in now renders program {example.program} differently "
                                f"from the render it was encoded from")
            if not os.path.isfile(ogg):
                problems.append(f"{ogg_name} is missing")
                continue
            decoded, original = samples(ogg), samples(wav)
            if len(decoded) != len(original):
                problems.append(f"{ogg_name}: {len(decoded) // 2} frames, its render {len(original) // 2}")
                continue
            error_db = coding_error_db(decoded, original)
            if error_db > MOST_CODING_ERROR_DB:
                problems.append(f"{ogg_name}: differs from a fresh render by {error_db:.1f} dB (at most "
                                f"{MOST_CODING_ERROR_DB:.0f} dB for its coding alone)")
            else:
                print(f"{ogg_name}: program {example.program}, {len(original) // 2} frames, coding error "
                      f"{error_db:.1f} dB")
    for problem in problems:
        print(problem)
    if problems:
        print("Regenerate them with: cmake --build build/release --target audio-examples")
        return 1
    print(f"{len(EXAMPLES)} audio examples are current")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("command", choices=("write", "check"))
    parser.add_argument("host")
    parser.add_argument("plugin")
    parser.add_argument("source")
    parser.add_argument("--fresh", help="with check: keep the fresh renders in this folder")
    arguments = parser.parse_args()
    host, plugin, source = (os.path.abspath(p) for p in (arguments.host, arguments.plugin, arguments.source))
    if arguments.command == "write":
        return write(host, plugin, source)
    if arguments.fresh:
        os.makedirs(arguments.fresh, exist_ok=True)
    return check(host, plugin, source, arguments.fresh and os.path.abspath(arguments.fresh))


if __name__ == "__main__":
    sys.exit(main())
