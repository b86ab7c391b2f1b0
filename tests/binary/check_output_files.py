#!/usr/bin/env python3
"""`gorak-host render` trusted with files: an output that is one of the inputs is refused (by
device and inode, through links too); the file appears under its name only when complete, so
Ctrl-C (a real SIGINT), SIGTERM and SIGHUP, a plug-in that crashes, a full disk (a 1 MiB tmpfs
when this machine lets us mount one) and a size limit (RLIMIT_FSIZE) leave an older file as it
was and no temporary file behind, with the system's reason; a length from the input is capped;
a long render says how long and how large first; past 4 GiB the header is RF64, as sox reads it.

    check_output_files.py GORAK_HOST PLUGIN PROBE_PLUGIN WORK_DIRECTORY
"""
import glob
import os
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from midi_files import write_file  # noqa: E402

NOTES = "C3:0:1 E3:1:1 G3:2:2"
OLDER = b"an older file that must survive\n"
# How long to wait for a render to start writing before the signal is sent; not a timing
# assertion: it only bounds the wait for a file that appears within milliseconds.
START_WAIT_SECONDS = 60


def run(host, plugin, options, **kwargs):
    return subprocess.run([host, "render", plugin] + options, capture_output=True, text=True, timeout=300, **kwargs)


def leftovers(path):
    directory, name = os.path.split(path)
    return glob.glob(os.path.join(directory, f".{name}.gorak-*"))


def content(path):
    with open(path, "rb") as f:
        return f.read()


def check_same_file(host, plugin, work):
    failures = []
    midi = os.path.join(work, "input.mid")
    write_file(midi, [[(0, bytes([0x90, 60, 100])), (480, bytes([0x80, 60, 0]))]])
    plugin_copy = os.path.join(work, "Plugin-copy.so")
    shutil.copyfile(plugin, plugin_copy)
    links = {"hard link to the MIDI file": os.path.join(work, "hard.mid"),
             "symbolic link to the plug-in": os.path.join(work, "soft.so")}
    for link in links.values():
        if os.path.lexists(link):
            os.remove(link)
    os.link(midi, links["hard link to the MIDI file"])
    os.symlink(plugin_copy, links["symbolic link to the plug-in"])
    before = {midi: content(midi), plugin_copy: content(plugin_copy)}
    cases = [
        ("the MIDI file", ["--midi", midi, "--out", midi], "is the MIDI file"),
        ("the MIDI file by another name", ["--midi", midi, "--out", os.path.join(work, ".", "input.mid")],
         "is the MIDI file"),
        ("a hard link to the MIDI file", ["--midi", midi, "--out", links["hard link to the MIDI file"]],
         "is the MIDI file"),
        ("the plug-in", ["--notes", NOTES, "--out", plugin_copy], "is the plug-in"),
        ("a symbolic link to the plug-in", ["--notes", NOTES, "--out", links["symbolic link to the plug-in"]],
         "is the plug-in"),
    ]
    for name, options, message in cases:
        result = run(host, plugin_copy, options)
        if result.returncode != 2 or message not in result.stderr:
            failures.append(f"output {name}: exit {result.returncode}, {result.stderr.strip()!r}; expected 2, {message!r}")
    for path, data in before.items():
        if content(path) != data:
            failures.append(f"{path} changed")
    print(f"same file: {len(cases)} outputs that are inputs refused, the inputs unchanged")
    return failures


def check_replacement(host, plugin, work):
    """A complete render replaces an older file, keeps its mode, and writes through a link."""
    failures = []
    target = os.path.join(work, "replaced.wav")
    with open(target, "wb") as f:
        f.write(OLDER)
    os.chmod(target, 0o640)
    link = os.path.join(work, "link.wav")
    if os.path.lexists(link):
        os.remove(link)
    os.symlink(target, link)
    result = run(host, plugin, ["--notes", NOTES, "--out", link])
    if result.returncode != 0:
        return [f"replacement: exit {result.returncode}: {result.stderr.strip()}"]
    data = content(target)
    if not os.path.islink(link) or data[:4] != b"RIFF" or len(data) != 58 + 8 * 4 * 44100:
        failures.append(f"replacement: {target} holds {len(data)} bytes starting {data[:4]!r}; link kept "
                        f"{os.path.islink(link)}")
    if os.stat(target).st_mode & 0o777 != 0o640:
        failures.append(f"replacement: mode {oct(os.stat(target).st_mode & 0o777)}, expected 0o640")
    if leftovers(target):
        failures.append(f"replacement: left {leftovers(target)}")
    print(f"replacement: {len(data)} bytes through a link, mode kept")
    return failures


def check_signals(host, plugin, work):
    failures = []
    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        target = os.path.join(work, f"interrupted-{sig.name}.wav")
        with open(target, "wb") as f:
            f.write(OLDER)
        process = subprocess.Popen([host, "render", plugin, "--notes", NOTES, "--seconds", "36000", "--out", target],
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        deadline = time.monotonic() + START_WAIT_SECONDS
        while not any(os.path.getsize(p) > 0 for p in leftovers(target) if os.path.exists(p)):
            if process.poll() is not None or time.monotonic() > deadline:
                break
            time.sleep(0.01)
        written = sum(os.path.getsize(p) for p in leftovers(target) if os.path.exists(p))
        process.send_signal(sig)
        _, stderr = process.communicate(timeout=120)
        if process.returncode != -sig:
            failures.append(f"{sig.name}: exit {process.returncode}, expected death by the signal: {stderr.strip()}")
        if content(target) != OLDER:
            failures.append(f"{sig.name}: the older file changed")
        if leftovers(target):
            failures.append(f"{sig.name}: left {leftovers(target)}")
        if "interrupted; nothing was written to" not in stderr:
            failures.append(f"{sig.name}: no word of the interruption: {stderr.strip()!r}")
        print(f"{sig.name}: stopped after {written} bytes in the temporary file; the older file stands, nothing left")
    return failures


def check_crash(host, probe, work):
    """A plug-in that crashes mid-render (a segmentation fault in its 100th block) takes
    gorak-host with it, but not before the unfinished file is removed."""
    target = os.path.join(work, "crashed.wav")
    with open(target, "wb") as f:
        f.write(OLDER)
    result = subprocess.run([host, "render", probe, "--seconds", "100", "--out", target], capture_output=True,
                            text=True, timeout=300, env=dict(os.environ, GORAK_PROBE_FAULT="crash"))
    failures = []
    if result.returncode == 0:
        failures.append("crash: the render reports success")
    if content(target) != OLDER:
        failures.append("crash: the older file changed")
    if leftovers(target):
        failures.append(f"crash: left {leftovers(target)}")
    if "SIGSEGV, a segmentation fault" not in result.stderr or "the unfinished file is removed" not in result.stderr:
        failures.append(f"crash: no word of what happened: {result.stderr.strip()!r}")
    print(f"crash: exit {result.returncode}; the older file stands, nothing left: {result.stderr.strip()}")
    return failures


def check_full_disk(host, plugin, work):
    """A render that does not fit: on a tmpfs of 1 MiB when we may mount one, and under a file
    size limit (RLIMIT_FSIZE, with SIGXFSZ ignored so that the write fails instead), always."""
    failures = []
    places = []
    small = tempfile.mkdtemp(prefix="gorak-small-disk-", dir=work)
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", small], capture_output=True).returncode == 0
    if mounted:
        places.append(("full tmpfs", small, None, "No space left on device"))
    else:
        print("full disk: no tmpfs could be mounted here (not root, or no privilege): the size limit stands in")

    def limited():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (1 << 20, 1 << 20))

    places.append(("file size limit", work, limited, "File too large"))
    try:
        for name, directory, preexec, reason in places:
            target = os.path.join(directory, "full.wav")
            with open(target, "wb") as f:
                f.write(OLDER)
            result = run(host, plugin, ["--notes", NOTES, "--seconds", "10", "--out", target], preexec_fn=preexec)
            if result.returncode != 4 or reason not in result.stderr or "nothing was written to" not in result.stderr:
                failures.append(f"{name}: exit {result.returncode}, {result.stderr.strip()!r}; expected 4 and {reason!r}")
            if content(target) != OLDER:
                failures.append(f"{name}: the older file changed")
            if leftovers(target):
                failures.append(f"{name}: left {leftovers(target)}")
            print(f"{name}: {result.stderr.strip()}")
        device = run(host, plugin, ["--notes", NOTES, "--out", "/dev/full"])
        if device.returncode != 4 or "No space left on device" not in device.stderr:
            failures.append(f"/dev/full: exit {device.returncode}, {device.stderr.strip()!r}")
    finally:
        if mounted:
            subprocess.run(["umount", small], capture_output=True)
        shutil.rmtree(small, ignore_errors=True)
    return failures


def check_length_cap(host, plugin, work):
    failures = []
    late = os.path.join(work, "late-event.mid")
    # A note, and stray events 2^28 ticks later: 16 days at 96 ticks a beat and 120 BPM.
    write_file(late, [[(0, bytes([0x90, 48, 100])), (96, bytes([0x80, 48, 0])), (1 << 27, bytes([0xB0, 7, 100])),
                       (1 << 27, bytes([0xB0, 7, 90]))]], division=96)
    target = os.path.join(work, "capped.wav")
    if os.path.exists(target):
        os.remove(target)
    for name, options in [("note string", ["--notes", "C4:1e9:1"]), ("MIDI file", ["--midi", late])]:
        result = run(host, plugin, options + ["--out", target])
        if result.returncode != 2 or "at most 1 hour" not in result.stderr or "--seconds" not in result.stderr:
            failures.append(f"{name} years long: exit {result.returncode}, {result.stderr.strip()!r}")
        if os.path.exists(target) or leftovers(target):
            failures.append(f"{name}: a file was written")
        print(f"{name}: {result.stderr.strip()}")
    result = run(host, plugin, ["--midi", late, "--seconds", "1", "--out", target])
    if result.returncode != 0 or os.path.getsize(target) != 58 + 8 * 44100:
        failures.append(f"--seconds 1 of the late file: exit {result.returncode}, {result.stderr.strip()!r}")
    # Beyond a minute the length and the size come first, on standard error.
    result = run(host, plugin, ["--notes", NOTES, "--seconds", "61", "--out", target])
    size = os.path.getsize(target) if result.returncode == 0 else 0
    expected = f"1:01.000 of audio (2690100 frames at 44100 Hz) into {target}: {size / 1e6:.1f} MB"
    if result.returncode != 0 or expected not in result.stderr:
        failures.append(f"a long render: {result.stderr.strip()!r}, expected {expected!r}")
    if "of audio" in run(host, plugin, ["--notes", NOTES, "--seconds", "59", "--out", target]).stderr:
        failures.append("a render under a minute announces itself")
    return failures


def check_rf64(host, plugin, work):
    """An hour at 192 kHz is 5.5 GB: its header, read from the start of the stream, is RF64 with
    the real sizes, and sox reads that header as one hour (RIFF's sizes would wrap to 13:23)."""
    failures = []
    process = subprocess.Popen([host, "render", plugin, "--notes", NOTES, "--seconds", "3600", "--sr", "192000",
                                "--out", "-"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    start = process.stdout.read(1 << 20)
    process.stdout.close()
    process.kill()
    stderr = process.communicate()[1].decode(errors="replace")
    frames = 3600 * 192000
    data_bytes = 8 * frames
    if start[:4] != b"RF64" or start[12:16] != b"ds64":
        return [f"RF64: the stream starts {start[:16]!r}"]
    riff_size, data_size, sample_count = struct.unpack_from("<QQQ", start, 20)
    if (riff_size, data_size, sample_count) != (94 - 8 + data_bytes, data_bytes, frames):
        failures.append(f"RF64 ds64: {riff_size}, {data_size}, {sample_count}")
    if "(RF64)" not in stderr:
        failures.append(f"RF64: the announcement does not say so: {stderr.strip()!r}")
    prefix = os.path.join(work, "rf64-start.wav")
    with open(prefix, "wb") as f:
        f.write(start)
    soxi = subprocess.run(["soxi", "-D", prefix], capture_output=True, text=True)
    if soxi.returncode != 0 or abs(float(soxi.stdout.strip() or 0) - 3600.0) > 1e-6:
        failures.append(f"soxi reads the RF64 header as {soxi.stdout.strip()!r} s: {soxi.stderr.strip()}")
    print(f"RF64: ds64 says {data_size} data bytes, soxi says {soxi.stdout.strip()} s")
    return failures


def main():
    host, plugin, probe, work = sys.argv[1:5]
    shutil.rmtree(work, ignore_errors=True)  # what an earlier run left must not count for this one
    os.makedirs(work)
    failures = []
    for check in (check_same_file, check_replacement, check_signals, check_full_disk, check_length_cap, check_rf64):
        failures += check(host, plugin, work)
    failures += check_crash(host, probe, work)
    for failure in failures:
        print(failure)
    print("every file as expected" if not failures else f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
