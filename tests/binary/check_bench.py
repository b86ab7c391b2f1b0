#!/usr/bin/env python3
"""`gorak-host bench` plays its phrase through the plug-in and prints its figures: every run
sounds (a non-zero peak) and a median realtime factor comes out. Timed as whole runs it prints
CPU and wall-clock time, and with --split each part's CPU time, the parts adding up to no more
than the run; the silence phrase falls silent; options that do not fit are usage errors. The
figures themselves are measurements, not checked here.

    check_bench.py GORAK_HOST PLUGIN
"""
import re
import subprocess
import sys


def main():
    host, plugin = sys.argv[1], sys.argv[2]
    result = subprocess.run([host, "bench", plugin, "--seconds", "2", "--runs", "3"], capture_output=True, text=True)
    print(result.stdout, end="")
    failures = []
    if result.returncode != 0:
        failures.append(f"exit {result.returncode}: {result.stderr.strip()}")
    peaks = [float(p) for p in re.findall(r"output peak ([0-9.]+)", result.stdout)]
    if len(peaks) != 3 or not all(p > 0.0 for p in peaks):
        failures.append(f"run peaks {peaks}: every run should sound")
    if not re.search(r"^median: [0-9.]+ s CPU .* realtime factor [0-9.]+$", result.stdout, re.MULTILINE):
        failures.append("no median line")

    # Whole runs, split into parts of 0.5 s of audio.
    result = subprocess.run([host, "bench", plugin, "--seconds", "2", "--runs", "2", "--timing", "run", "--split",
                             "0.5"], capture_output=True, text=True)
    print(result.stdout, end="")
    if result.returncode != 0:
        failures.append(f"--timing run: exit {result.returncode}: {result.stderr.strip()}")
    runs = [(float(cpu), float(wall)) for cpu, wall in
            re.findall(r"run \d+: ([0-9.]+) s CPU \(([0-9.]+) s wall\)", result.stdout)]
    parts = [float(p) for p in re.findall(r"part \d+: ([0-9.]+) s CPU for 0.50 s of audio", result.stdout)]
    if len(runs) != 2 or not all(cpu > 0.0 and wall > 0.0 for cpu, wall in runs):
        failures.append(f"--timing run: runs {runs}")
    if len(parts) != 8:
        failures.append(f"--split 0.5 of 2 s: {len(parts)} parts, not 4 per run")
    # Each figure is printed to the microsecond, so four rounded parts may add up to 2 us more
    # than their rounded run.
    elif len(runs) == 2 and not all(sum(parts[4 * r:4 * r + 4]) <= runs[r][0] + 2.5e-6 for r in range(2)):
        failures.append(f"parts {parts} add up to more than their runs {runs}")
    if not re.search(r"^median: [0-9.]+ s CPU \([0-9.]+ s wall\) for 2.0 s of audio", result.stdout, re.MULTILINE):
        failures.append("--timing run: no median line with the wall-clock time")

    # One note, then silence: with the effects off the last block is silent.
    result = subprocess.run([host, "bench", plugin, "--seconds", "3", "--runs", "1", "--timing", "run", "--phrase",
                             "silence", "--param", "FX1_LEV=0", "--param", "FX2_LEV=0"], capture_output=True, text=True)
    print(result.stdout, end="")
    peak = re.search(r"last block's peak ([0-9.]+)", result.stdout)
    if result.returncode != 0 or "2 events per run" not in result.stdout or peak is None or float(peak.group(1)) > 1e-3:
        failures.append(f"--phrase silence: exit {result.returncode}, {result.stdout.strip()}")

    for wrong in (["--split", "1"], ["--timing", "often"], ["--phrase", "loud"], ["--timing", "run", "--split", "0"]):
        result = subprocess.run([host, "bench", plugin, "--seconds", "1", "--runs", "1"] + wrong, capture_output=True,
                                text=True)
        if result.returncode != 2:
            failures.append(f"{' '.join(wrong)}: exit {result.returncode}, not the usage error 2")

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
