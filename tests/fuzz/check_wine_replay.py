#!/usr/bin/env python3
"""The fuzzing host's stored inputs (the regression cases and the seeds) played against the
Windows DLL by the Windows build of the replay tool, under Wine: once without a display (the
editor cannot open) and once under Xvfb, where the editor opens in a window and takes the posted
mouse messages. Each run makes its own fresh Wine prefix and removes it afterwards.

    check_wine_replay.py REPLAY_EXE PLUGIN_DLL INPUT...

An empty REPLAY_EXE means the Windows build is not configured: the test is skipped (exit 77)."""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

import xserver  # noqa: E402

SKIPPED = 77
XVFB = xserver.xvfb_run()


def main():
    replay, plugin, inputs = sys.argv[1], sys.argv[2], sys.argv[3:]
    if not replay:
        print("the Windows build is not configured (GORAK_WINDOWS=OFF): skipped")
        return SKIPPED
    prefix = tempfile.mkdtemp(prefix="gorak-wine-fuzz-")
    env = dict(os.environ, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=", WINEARCH="win64", WINEPREFIX=prefix)
    env.pop("DISPLAY", None)
    failures = []
    try:
        with open(os.path.join(prefix, "wineboot.log"), "w") as log:
            subprocess.run(["wineboot", "-i"], stdout=log, stderr=subprocess.STDOUT, env=env, check=True, timeout=300)
        for mode, wrapper in (("without a display", []), ("with a display", XVFB)):
            # A wineserver started without X cannot make windows later.
            subprocess.run(["wineserver", "-k"], env=env, capture_output=True)
            run = subprocess.run(wrapper + ["wine", replay, plugin] + inputs, env=env, capture_output=True,
                                 text=True, timeout=600)
            lines = run.stdout.splitlines()
            print(f"--- {mode}: {lines[-1] if lines else 'no output'}")
            if run.returncode != 0 or not lines or lines[0] != mode:
                failures.append(f"{mode}: exit {run.returncode}\n{run.stdout[-4000:]}{run.stderr[-2000:]}")
    finally:
        subprocess.run(["wineserver", "-k"], env=env, capture_output=True)
        shutil.rmtree(prefix, ignore_errors=True)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
