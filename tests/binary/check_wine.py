#!/usr/bin/env python3
"""The Windows build under Wine, against the Linux build run natively. Each run makes its own
fresh Wine prefix and removes it afterwards.

    check_wine.py info   HOST HOST_EXE PLUGIN_SO PLUGIN_DLL
    check_wine.py render HOST HOST_EXE PLUGIN_SO PLUGIN_DLL MIDI WORK_DIRECTORY
    check_wine.py editor HOST HOST_EXE PLUGIN_SO PLUGIN_DLL EXPECTED_FLAGS WORK_DIRECTORY

An empty HOST_EXE means the Windows build is not configured: the test is skipped (exit 77).
"""
import array
import os
import shutil
import subprocess
import sys
import tempfile

import check_editor as check_editor_script

SKIPPED = 77

def make_prefix():
    # A 64-bit prefix runs the 32-bit programs too (through Wine's 32-bit part, wine32).
    prefix = tempfile.mkdtemp(prefix="gorak-wine-")
    os.environ.update({"WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml=", "WINEARCH": "win64",
                       "WINEPREFIX": prefix})
    with open(os.path.join(prefix, "wineboot.log"), "w") as log:
        subprocess.run(["wineboot", "-i"], stdout=log, stderr=subprocess.STDOUT, check=True, timeout=300)
    return prefix


def remove_prefix(prefix):
    subprocess.run(["wineserver", "-k"], capture_output=True)
    shutil.rmtree(prefix, ignore_errors=True)


def run(command):
    result = subprocess.run(command, capture_output=True, timeout=300)
    if result.returncode != 0:
        raise RuntimeError(f"{' '.join(command)}: exit {result.returncode}: {result.stderr.decode(errors='replace')}")
    return result.stdout


def wav_samples(path):
    with open(path, "rb") as f:
        data = f.read()
    samples = array.array("f")
    samples.frombytes(data[58:])
    return samples


def check_info(host, host_exe, plugin_so, plugin_dll):
    native = run([host, "info", plugin_so, "--json"])
    windows = run(["wine", host_exe, "info", plugin_dll, "--json"])
    if native == windows:
        print(f"info --json of the DLL under Wine equals the .so's, byte for byte ({len(native)} bytes)")
        return []
    native_lines, windows_lines = native.decode().splitlines(), windows.decode().splitlines()
    differing = [f"  .so:  {a}\n  .dll: {b}" for a, b in zip(native_lines, windows_lines) if a != b]
    return [f"info --json differs ({len(native)} and {len(windows)} bytes):"] + differing[:20]


def check_render(host, host_exe, plugin_so, plugin_dll, midi, work):
    os.makedirs(work, exist_ok=True)
    failures = []
    for name, options in [("midi", ["--midi", midi]),
                          ("notes", ["--notes", "A1:0:0.6 A2:0.5:0.6@127 E2:1:2", "--block", "300",
                                     "--sr", "48000", "--accumulate"])]:
        so_wav, dll_wav = os.path.join(work, f"{name}-so.wav"), os.path.join(work, f"{name}-dll.wav")
        run([host, "render", plugin_so, "--out", so_wav] + options)
        run(["wine", host_exe, "render", plugin_dll, "--out", dll_wav] + options)
        native, windows = wav_samples(so_wav), wav_samples(dll_wav)
        if len(native) != len(windows):
            failures.append(f"{name}: {len(native)} samples natively, {len(windows)} under Wine")
            continue
        # One engine, one arithmetic: the DLL's samples are the .so's, bit for bit.
        peak = max((abs(a) for a in native), default=0.0)
        same = native.tobytes() == windows.tobytes()
        largest = max((abs(a - b) for a, b in zip(native, windows)), default=0.0)
        print(f"{name}: {len(native) // 2} frames, peak {peak:.6g}, "
              f"{'bit-identical' if same else f'differs, largest difference {largest:.3g}'}")
        if not same:
            failures.append(f"{name}: the DLL's render is not bit-identical to the .so's (largest difference {largest:.3g})")
    return failures


def check_editor(host, host_exe, plugin_so, plugin_dll, expected_flags, work):
    """The editor's screenshots under Wine show the same pixels as natively, case by case."""
    has_editor = bool(int(expected_flags) & 1)
    # A wineserver started without X cannot make windows later: the runs below start their own.
    subprocess.run(["wineserver", "-k"], capture_output=True)
    native, failures = check_editor_script.run_cases([], host, plugin_so, has_editor, work, "native")
    windows, wine_failures = check_editor_script.run_cases(["wine"], host_exe, plugin_dll, has_editor, work, "wine")
    failures += wine_failures + check_editor_script.check_pictures(windows, has_editor, "wine")
    for name, picture in windows.items():
        same = native.get(name) == picture
        print(f"{name}: {picture[0]} x {picture[1]} under Wine, {'the same pixels as' if same else 'differs from'} native")
        if not same:
            failures.append(f"{name}: the Wine screenshot differs from the native one")
    return failures


def main():
    mode = sys.argv[1]
    host_exe = sys.argv[3]
    if not host_exe:
        print("the Windows build is not configured (GORAK_WINDOWS=OFF): skipped")
        return SKIPPED
    prefix = make_prefix()
    try:
        if mode == "info":
            failures = check_info(*sys.argv[2:6])
        elif mode == "render":
            failures = check_render(*sys.argv[2:8])
        else:
            failures = check_editor(*sys.argv[2:8])
    except (RuntimeError, subprocess.SubprocessError) as error:
        failures = [str(error)]
    finally:
        remove_prefix(prefix)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
