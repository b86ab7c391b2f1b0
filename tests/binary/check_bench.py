#!/usr/bin/env python3
"""`gorak-host bench` plays its phrase through the plug-in and prints its figures: every run
sounds (a non-zero peak) and a median realtime factor comes out. The figures themselves are
measurements, not checked here.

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
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
