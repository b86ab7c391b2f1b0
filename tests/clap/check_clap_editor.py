#!/usr/bin/env python3
"""`gorak-host editor` on Gorak.clap in a real window under Xvfb: the editor made through the GUI
extension and driven by the host's main loop shows, case by case, the pixels that the VST 2
editor shows: as it opens, after a click on a lamp (with set_parent given twice, as a second
effEditOpen comes), and after real key presses (CLAP hands a plug-in no keys: its window takes
them once clicked), with the keys it does not use passed on to the host's window. With a Windows
build's HOST_EXE and CLAP_DLL, the DLL under Wine shows, case by case, the native CLAP editor's
pixels.

    check_clap_editor.py HOST PLUGIN_SO PLUGIN_CLAP WORK [HOST_EXE CLAP_DLL PREFIX_TAG]
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "binary"))
import check_editor  # noqa: E402
import check_wine  # noqa: E402

CASES = [case for case in check_editor.CASES if not any(action == "--key" for action in case[1])]


def screenshots(launcher, host, plugin, work, tag):
    pictures, failures = {}, []
    os.makedirs(work, exist_ok=True)
    for name, actions in CASES:
        png = os.path.join(work, f"{tag}-{name}.png")
        if os.path.exists(png):
            os.remove(png)
        status, stdout, stderr = check_editor.take_screenshot(launcher, host, plugin, png, actions)
        if status != 0:
            failures.append(f"{tag} {name}: exit {status}: {stderr.strip()}")
            continue
        if name in check_editor.PRESSED_CASES and check_editor.keys_at_host(stdout) != check_editor.PRESSED_CASES[name][1]:
            failures.append(f"{tag} {name}: the host window got the keys {check_editor.keys_at_host(stdout)}")
        pictures[name] = check_editor.read_png(png)
    return pictures, failures


def compare(pictures, reference, tag, reference_tag):
    failures = []
    for name, picture in pictures.items():
        same = reference.get(name) == picture
        print(f"{tag} {name}: {picture[0]} x {picture[1]}, {'the same pixels as' if same else 'differs from'} {reference_tag}")
        if not same:
            failures.append(f"{tag} {name}: the screenshot differs from {reference_tag}'s")
    return failures


def main(arguments):
    host, plugin_so, plugin_clap, work = arguments[:4]
    if len(arguments) > 4 and not arguments[4]:
        print("the Windows build is not configured: skipped")
        return check_wine.SKIPPED
    clap, failures = screenshots([], host, plugin_clap, work, "clap")
    failures += check_editor.check_pictures(clap, True, "clap")
    if len(arguments) == 4:
        # Natively against the VST 2 editor; under Wine (below) against the native CLAP editor.
        vst, vst_failures = screenshots([], host, plugin_so, work, "vst2")
        failures += vst_failures + compare(clap, vst, "clap", "the VST 2 editor")
    else:
        host_exe, clap_dll, tag = arguments[4:7]
        prefix = check_wine.make_prefix()
        try:
            # A wineserver started without X cannot make windows later: the runs start their own.
            subprocess.run(["wineserver", "-k"], capture_output=True)
            windows, wine_failures = screenshots(["wine"], host_exe, clap_dll, work, tag)
            failures += wine_failures + compare(windows, clap, tag, "the Linux CLAP editor")
        finally:
            check_wine.remove_prefix(prefix)
    for failure in failures:
        print(f"FAILED: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
