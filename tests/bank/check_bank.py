#!/usr/bin/python3
"""The whole factory bank through the plug-in binary: every program played by gorak-host on the
design aid's phrases (tools/bank/phrases.py: the three design phrases and the spread from E1 to
C5), and the designed programs held to the limits of tools/bank/limits.py.

    check_bank.py GORAK_HOST PLUGIN
"""
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "bank"))

import analyse_bank  # noqa: E402
import limits  # noqa: E402


def main():
    host, plugin = sys.argv[1], sys.argv[2]
    started = time.monotonic()
    names = analyse_bank.program_names(host, plugin)
    results, _ = analyse_bank.analyse(host, plugin, range(64))
    failures = limits.check(results, names)
    analyse_bank.print_tables(results, names, limits.nearest_twins(results), failures)
    print(f"factory bank: {len(results)} programs measured in {time.monotonic() - started:.1f} s, "
          f"{len(failures)} limits broken")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
