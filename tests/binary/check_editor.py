#!/usr/bin/env python3
"""`gorak-host editor` in a real window under Xvfb. With an editor (effFlagsHasEditor in the
expected flags) every case opens it at 720 x 201 and exits 0, and the keys and the click change
the picture: the arrow key steps the program, "r" rolls a random patch, the click flips the
FLT12_TYPE switch (window rectangle 224, 82 to 241, 93) after the editor was opened twice
without a close, as some hosts do. Real key presses, with no effEditKeyDown, after a click on
the panel that gives the editor's window the keyboard: the arrows and "r" do what they do when
the host passes them on (the same pictures), and the keys the editor does not use reach the
host window. Without an editor the command still opens an empty host
window, sends the keys and the click, saves the screenshot and reports the missing editor with
exit status 3.

    check_editor.py HOST PLUGIN EXPECTED_FLAGS WORK_DIRECTORY
"""
import os
import struct
import subprocess
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

import xserver  # noqa: E402

EDITOR_SIZE = (720, 201)
EMPTY_WINDOW = (320, 200)
EMPTY_WINDOW_COLOUR = bytes([0x30, 0x30, 0x30])
NO_EDITOR_STATUS = 3

# A click on the panel between the two sections, where there is no control.
FOCUS_CLICK = ["--click", "303,104"]

CASES = [
    ("plain", []),
    ("program-step", ["--key", "right", "--key", "right"]),
    ("random-patch", ["--key", "r"]),
    ("switch-click", ["--reopen", "--click", "232,87"]),
    ("pressed-program-step", FOCUS_CLICK + ["--press", "right", "--press", "x", "--press", "right",
                                            "--press", "escape"]),
    ("pressed-random-patch", FOCUS_CLICK + ["--press", "r"]),
]

# Each case whose keys were pressed for real: the case with the same picture whose keys the
# host passed on, and the keys that reach the host window.
PRESSED_CASES = {
    "pressed-program-step": ("program-step", ["x", "escape"]),
    "pressed-random-patch": ("random-patch", []),
}


def read_png(path):
    """(width, height, RGB bytes) of an 8-bit RGB PNG with unfiltered rows (gorak-host's kind)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG file")
    position, idat, width, height = 8, b"", 0, 0
    while position < len(data):
        length, tag = struct.unpack_from(">I4s", data, position)
        body = data[position + 8:position + 8 + length]
        if tag == b"IHDR":
            width, height, depth, colour = struct.unpack_from(">IIBB", body)
            if (depth, colour) != (8, 2):
                raise ValueError(f"{path} is not 8-bit RGB")
        elif tag == b"IDAT":
            idat += body
        position += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3 + 1
    if any(raw[row * stride] != 0 for row in range(height)):
        raise ValueError(f"{path} has filtered rows")
    return width, height, b"".join(raw[row * stride + 1:(row + 1) * stride] for row in range(height))


def take_screenshot(launcher, host, plugin, png, actions):
    """Runs the editor command in its own X server; returns (exit status, stdout, stderr)."""
    command = xserver.xvfb_run() + launcher + [
        host, "editor", plugin, "--png", png, "--wait", "300"] + actions
    for _ in range(xserver.ATTEMPTS):
        result = subprocess.run(command, capture_output=True, text=True, timeout=240)
        if launcher == ["wine"]:
            # The next run gets another X server: no wineserver may outlive this one's.
            subprocess.run(["wineserver", "-k"], capture_output=True)
        if result.returncode == 0 or not xserver.server_loss(result.stderr):
            break
        print(f"the X server was lost, run again: {xserver.server_loss(result.stderr)}")
    return result.returncode, result.stdout, result.stderr


def keys_at_host(output):
    for line in output.splitlines():
        if line.startswith("keys at the host window:"):
            return line.split(":", 1)[1].split()
    return None


def run_cases(launcher, host, plugin, has_editor, work, tag):
    """Screenshots of every case; returns ({case: (width, height, pixels)}, failures)."""
    os.makedirs(work, exist_ok=True)
    pictures, failures = {}, []
    cases = CASES if has_editor else [("no-editor", ["--reopen", "--key", "r", "--key", "right", "--click", "40,40"])]
    for name, actions in cases:
        png = os.path.join(work, f"{tag}-{name}.png")
        if os.path.exists(png):
            os.remove(png)
        status, stdout, stderr = take_screenshot(launcher, host, plugin, png, actions)
        expected_status = 0 if has_editor else NO_EDITOR_STATUS
        if name in PRESSED_CASES and keys_at_host(stdout) != PRESSED_CASES[name][1]:
            failures.append(f"{tag} {name}: the host window got the keys {keys_at_host(stdout)}, "
                            f"expected {PRESSED_CASES[name][1]}")
        if status != expected_status:
            failures.append(f"{tag} {name}: exit {status}, expected {expected_status}: {stderr.strip()}")
        if not has_editor and "has no editor" not in stderr:
            failures.append(f"{tag} {name}: the missing editor is not reported: {stderr.strip()!r}")
        try:
            pictures[name] = read_png(png)
        except (OSError, ValueError) as error:
            failures.append(f"{tag} {name}: screenshot: {error}")
    return pictures, failures


def check_pictures(pictures, has_editor, tag):
    failures = []
    for name, (width, height, pixels) in pictures.items():
        size = EDITOR_SIZE if has_editor else EMPTY_WINDOW
        if (width, height) != size:
            failures.append(f"{tag} {name}: {width} x {height}, expected {size[0]} x {size[1]}")
        background = pixels.count(EMPTY_WINDOW_COLOUR) if not has_editor else 0
        if not has_editor and background * 3 != len(pixels):
            failures.append(f"{tag} {name}: the empty window shows more than its background")
    if has_editor and "plain" in pictures:
        plain = pictures["plain"][2]
        if len(set(plain[i:i + 3] for i in range(0, len(plain), 3 * 97))) < 16:
            failures.append(f"{tag} plain: the editor drew next to nothing")
        for name in ("program-step", "random-patch", "switch-click"):
            if name in pictures and pictures[name][2] == plain:
                failures.append(f"{tag} {name}: the picture did not change")
        for name, (forwarded, _) in PRESSED_CASES.items():
            if name in pictures and forwarded in pictures and pictures[name] != pictures[forwarded]:
                failures.append(f"{tag} {name}: the real key presses did not do what {forwarded} did")
    return failures


def main():
    host, plugin, expected_flags, work = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    has_editor = bool(expected_flags & 1)
    pictures, failures = run_cases([], host, plugin, has_editor, work, "native")
    failures += check_pictures(pictures, has_editor, "native")
    for name, (width, height, _) in pictures.items():
        print(f"{name}: {width} x {height}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
