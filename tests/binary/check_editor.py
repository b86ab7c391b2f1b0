#!/usr/bin/env python3
"""`gorak-host editor` in a real window: under Xvfb natively, or under Wine inside Xvfb for the
Windows build. It opens the plug-in's editor when there is one (exit 0, a screenshot of the
editor's size) and otherwise reports that cleanly (exit 3) and still saves the empty host
window, so the window, key, click and screenshot path is exercised either way. The editor is
opened twice without a close in between, as some hosts do.

    check_editor.py HOST PLUGIN EXPECTED_FLAGS PNG [wine]
"""
import struct
import subprocess
import sys
import zlib

EMPTY_WINDOW = (320, 200)
EMPTY_WINDOW_COLOUR = (0x30, 0x30, 0x30)


def read_png(path):
    """Width, height and RGB rows of an 8-bit RGB PNG (the kind gorak-host writes)."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG file"
    position, idat = 8, b""
    while position < len(data):
        length, tag = struct.unpack_from(">I4s", data, position)
        body = data[position + 8:position + 8 + length]
        if tag == b"IHDR":
            width, height, depth, colour = struct.unpack_from(">IIBB", body)
            assert (depth, colour) == (8, 2), "not 8-bit RGB"
        elif tag == b"IDAT":
            idat += body
        position += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3
    rows = []
    for row in range(height):
        line = raw[row * (stride + 1):(row + 1) * (stride + 1)]
        assert line[0] == 0, "filtered rows are not expected"
        rows.append(line[1:])
    return width, height, rows


def run_editor(command):
    wrapped = ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24"] + command
    return subprocess.run(wrapped, capture_output=True, text=True, timeout=240)


def main():
    host, plugin, expected_flags, png = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    wine = len(sys.argv) > 5 and sys.argv[5] == "wine"
    has_editor = expected_flags & 1
    command = ([*(["wine"] if wine else []), host, "editor", plugin, "--png", png,
                "--reopen", "--key", "r", "--key", "right", "--click", "40,40", "--wait", "300"])
    result = run_editor(command)
    failures = []
    expected_status = 0 if has_editor else 3
    if result.returncode != expected_status:
        failures.append(f"exit {result.returncode}, expected {expected_status}: {result.stderr.strip()}")
    if not has_editor and "has no editor" not in result.stderr:
        failures.append(f"no report of the missing editor: {result.stderr.strip()!r}")
    try:
        width, height, rows = read_png(png)
        print(f"{png}: {width} x {height}")
        if not has_editor:
            if (width, height) != EMPTY_WINDOW:
                failures.append(f"empty window is {width} x {height}, expected {EMPTY_WINDOW}")
            colours = {bytes(row[i:i + 3]) for row in rows for i in range(0, len(row), 3)}
            if colours != {bytes(EMPTY_WINDOW_COLOUR)}:
                failures.append(f"the empty window shows {len(colours)} colours, expected only the background")
    except (OSError, AssertionError) as error:
        failures.append(f"screenshot: {error}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
