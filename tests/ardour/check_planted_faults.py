#!/usr/bin/env python3
"""The Ardour test's own check: it repeats a run that Ardour itself ended by a crash, and it
never repeats one that found a fault.

    check_planted_faults.py PLUGIN PLANTED_FAULT_PLUGIN GORAK_HOST DEMO_MID WORK_DIRECTORY

1. Ardour (through crash_after_first_run.sh) crashes after its first run: the test passes on its
   second try and says so.
2. A plug-in whose exports are silent (PlantedFaultGorak): the test fails at the first export it
   checks, and never renders again after it. (Ardour may still crash by itself before that
   export, and that try is repeated, as it should be.)
3. A plug-in that plays its notes late (PlantedFaultGorak), by as much as Ardour's late starts
   delay a whole export: the test blames the plug-in at the first export it checks and does not
   take it for a late start of Ardour's.
Without ardour7-lua it is skipped (exit 77).
"""
import os
import re
import shutil
import subprocess
import sys

SKIPPED = 77
HERE = os.path.dirname(os.path.abspath(__file__))
# As late as a whole export that Ardour starts before its latency compensation is in effect:
# the session's preroll with Ardour's dummy backend.
PLANTED_DELAY_FRAMES = 272
FIRST_EXPORT_CHECKED = re.compile(r"^first export \(notes from the region's model\): \d+ frames", re.MULTILINE)


def run_check(plugin, host, demo, work, env):
    result = subprocess.run([sys.executable, "-B", os.path.join(HERE, "check_ardour.py"), plugin, host, demo, work],
                            env=env, capture_output=True, text=True, timeout=900)
    return result.returncode, result.stdout + result.stderr


def main():
    plugin, planted, host, demo, work = sys.argv[1:6]
    if shutil.which("ardour7-lua") is None:
        print("ardour7-lua is not installed: skipped")
        return SKIPPED
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    failures = []

    marker = os.path.join(work, "crashed")
    env = dict(os.environ, ARDOUR_LUA=os.path.join(HERE, "crash_after_first_run.sh"), CRASH_MARKER=marker)
    code, output = run_check(plugin, host, demo, os.path.join(work, "crash"), env)
    print("--- Ardour crashes once\n" + output)
    if code != 0 or "RETRY: starting try 2 of" not in output:
        failures.append(f"after one crash of Ardour: exit {code}, expected a pass on the second try")

    code, output = run_check(planted, host, demo, os.path.join(work, "silent"),
                             dict(os.environ, GORAK_PLANTED_FAULT="silent"))
    print("--- a plug-in with silent exports\n" + output)
    checked_exports = len(FIRST_EXPORT_CHECKED.findall(output))
    if code != 1 or "silent (peak" not in output or checked_exports != 1:
        failures.append(f"silent exports: exit {code}, {checked_exports} first exports checked; expected a "
                        "failure at the first export checked, without a retry")

    code, output = run_check(planted, host, demo, os.path.join(work, "late"),
                             dict(os.environ, GORAK_PLANTED_FAULT="late", GORAK_PLANTED_DELAY=str(PLANTED_DELAY_FRAMES)))
    print(f"--- a plug-in {PLANTED_DELAY_FRAMES} frames late\n" + output)
    checked_exports = len(FIRST_EXPORT_CHECKED.findall(output))
    if code != 1 or "FAIL: first export: first sound at frame" not in output or "started the export" in output \
            or checked_exports != 1:
        failures.append(f"late notes: exit {code}, {checked_exports} first exports checked; expected a failure at the "
                        "first export checked, blamed on the plug-in, without a retry")

    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
