#!/usr/bin/python3
"""The picture of the editor at the top of the README (docs/editor.png): the plug-in's editor as
it opens (program 0, meters dark), shown by `gorak-host editor` in a real X window under Xvfb and
stored as a compressed PNG. With --check it takes a fresh screenshot and compares its pixels with
the committed picture instead of writing it.

    editor_picture.py GORAK_HOST PLUGIN PICTURE.png
    editor_picture.py --check GORAK_HOST PLUGIN PICTURE.png [--fresh FRESH.png]

The build regenerates the picture with `cmake --build build/release --target editor-picture`.
Needs Debian's xvfb, xauth and python3-pil.
"""
import argparse
import os
import subprocess
import sys
import tempfile

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "support"))

import xserver  # noqa: E402

def screenshot(host, plugin, directory):
    """The editor's window as gorak-host saves it, as an RGB image."""
    raw = os.path.join(directory, "screenshot.png")
    command = xserver.xvfb_run() + [host, "editor", plugin, "--png", raw]
    for _ in range(xserver.ATTEMPTS):
        result = subprocess.run(command, capture_output=True, text=True, timeout=120)
        if result.returncode == 0 or not xserver.server_loss(result.stderr):
            break
        print(f"the X server was lost, run again: {xserver.server_loss(result.stderr)}")
    if result.returncode != 0:
        raise RuntimeError(f"gorak-host editor exited with {result.returncode}: {result.stderr.strip()}")
    with Image.open(raw) as image:
        return image.convert("RGB")


def save(image, path):
    """Writes the picture compressed, under a temporary name renamed into place when complete."""
    directory = os.path.dirname(os.path.abspath(path))
    handle, temporary = tempfile.mkstemp(prefix=".editor-", suffix=".png", dir=directory)
    os.close(handle)
    try:
        image.save(temporary, format="PNG", optimize=True)
        os.chmod(temporary, 0o644)
        os.replace(temporary, path)
    except BaseException:
        os.remove(temporary)
        raise


def differences(committed, fresh):
    """None when both pictures have the same size and pixels, else what differs."""
    if committed.size != fresh.size:
        return f"the committed picture is {committed.size[0]} x {committed.size[1]}, a fresh one " \
               f"{fresh.size[0]} x {fresh.size[1]}"
    old, new = committed.tobytes(), fresh.tobytes()
    if old == new:
        return None
    width = committed.size[0]
    changed = [i // 3 for i in range(0, len(old), 3) if old[i:i + 3] != new[i:i + 3]]
    xs = [p % width for p in changed]
    ys = [p // width for p in changed]
    return f"{len(changed)} pixels differ, within x {min(xs)}..{max(xs)}, y {min(ys)}..{max(ys)}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", action="store_true", help="compare with PICTURE instead of writing it")
    parser.add_argument("--fresh", help="with --check: also save the fresh screenshot here")
    parser.add_argument("host")
    parser.add_argument("plugin")
    parser.add_argument("picture")
    arguments = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="gorak-editor-picture-") as directory:
        fresh = screenshot(arguments.host, arguments.plugin, directory)
    if not arguments.check:
        save(fresh, arguments.picture)
        print(f"{arguments.picture}: {fresh.size[0]} x {fresh.size[1]}")
        return 0

    if arguments.fresh:
        os.makedirs(os.path.dirname(os.path.abspath(arguments.fresh)), exist_ok=True)
        save(fresh, arguments.fresh)
    try:
        with Image.open(arguments.picture) as image:
            committed = image.convert("RGB")
    except OSError as error:
        print(f"{arguments.picture}: {error}")
        return 1
    problem = differences(committed, fresh)
    if problem:
        print(f"{arguments.picture} is not what the editor shows now: {problem}.")
        if arguments.fresh:
            print(f"The fresh screenshot is {arguments.fresh}.")
        print("Regenerate it with: cmake --build build/release --target editor-picture")
        return 1
    print(f"{arguments.picture} equals a fresh screenshot ({fresh.size[0]} x {fresh.size[1]})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
