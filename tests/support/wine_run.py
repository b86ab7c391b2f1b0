#!/usr/bin/env python3
"""Runs a Windows program of the cross build under Wine, in a fresh prefix of its own that is
removed afterwards, and exits with the program's status.

    wine_run.py PROGRAM [ARGUMENTS...]

An empty PROGRAM means the Windows build is not configured: the run is skipped (exit 77).
"""
import os
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77


def main():
    program, arguments = sys.argv[1], sys.argv[2:]
    if not program:
        print("the Windows build is not configured: skipped")
        return SKIPPED
    prefix = tempfile.mkdtemp(prefix="gorak-wine-")
    environment = dict(os.environ, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=", WINEARCH="win64",
                       WINEPREFIX=prefix)
    try:
        with open(os.path.join(prefix, "wineboot.log"), "w") as log:
            subprocess.run(["wineboot", "-i"], stdout=log, stderr=subprocess.STDOUT, check=True, timeout=300,
                           env=environment)
        return subprocess.run(["wine", program] + arguments, env=environment, timeout=600).returncode
    finally:
        subprocess.run(["wineserver", "-k"], capture_output=True, env=environment)
        shutil.rmtree(prefix, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
