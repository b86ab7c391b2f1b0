#!/usr/bin/env python3
"""The CLAP build's Windows binaries under Wine, each run in a fresh Wine prefix.

    check_clap_wine.py layout CHECK_EXE

An empty CHECK_EXE means the Windows build (or the reference headers) is not configured: the test
is skipped (exit 77).
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "binary"))
import check_wine  # noqa: E402

SKIPPED = check_wine.SKIPPED


def check_layout(check_exe):
    """The layout check built for Windows: the 32-bit build checks the x86 layout."""
    output = check_wine.run(["wine", check_exe]).decode(errors="replace")
    print(output, end="")
    return []


def main(arguments):
    if len(arguments) < 2 or arguments[0] not in ("layout",):
        print(__doc__, file=sys.stderr)
        return 2
    if not arguments[1]:
        print("the Windows build or the reference headers are not configured: skipped")
        return SKIPPED
    prefix = check_wine.make_prefix()
    try:
        failures = check_layout(arguments[1])
    except RuntimeError as error:
        failures = [str(error)]
    finally:
        check_wine.remove_prefix(prefix)
    for failure in failures:
        print(f"FAILED: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
