#!/usr/bin/env python3
"""A note at the last sample of a block that ends on a control tick is applied at that tick, by
the .so natively and by the DLL under Wine: gorak-host renders program 63 ("Init", one
oscillator, no effects) from silence, and the first sample that is not 0 comes one sample after
the tick (the filter input lags the envelope by one sample).

    check_block_end_tick.py HOST PLUGIN_SO [HOST_EXE PLUGIN_DLL]

Without HOST_EXE the Wine half is left out.
"""
import os
import sys
import tempfile

from check_render import read_wav
from check_wine import make_prefix, remove_prefix, run

RATE = 44100
FRAMES_PER_BEAT = RATE // 2  # 120 BPM
# (block size, frame of the note, first frame heard). At 44100 Hz the ticks at 30208 and 1159168
# end blocks of 512 and of 4096 frames; each follows a 221-sample slice.
CASES = [(512, 30207, 30209), (4096, 1159167, 1159169)]


def first_sound(samples):
    for index, value in enumerate(samples):
        if value != 0.0:
            return index // 2
    return None


def check(prefix_command, host, plugin, label, work):
    failures = []
    for block, frame, heard in CASES:
        out = os.path.join(work, f"{label}-{block}.wav")
        # A quarter frame past the note's frame, so that rounding to the nearest frame lands on it.
        start = (frame + 0.25) / FRAMES_PER_BEAT
        run(prefix_command + [host, "render", plugin, "--out", out, "--program", "63", "--block", str(block),
                              "--sr", str(RATE), "--notes", f"57:{start:.9f}:0.5", "--tail", "0.1"])
        got = first_sound(read_wav(out)[1])
        print(f"{label}, blocks of {block}: note at frame {frame}, first heard at {got} (expected {heard})")
        if got != heard:
            failures.append(f"{label}, blocks of {block}: first heard at {got}, expected {heard}")
    return failures


def main():
    host, plugin_so = sys.argv[1], sys.argv[2]
    host_exe, plugin_dll = (sys.argv[3], sys.argv[4]) if len(sys.argv) > 4 and sys.argv[3] else (None, None)
    with tempfile.TemporaryDirectory(prefix="gorak-tick-") as work:
        failures = check([], host, plugin_so, "native", work)
        if host_exe:
            prefix = make_prefix()
            try:
                failures += check(["wine"], host_exe, plugin_dll, "wine", work)
            except RuntimeError as error:
                failures.append(str(error))
            finally:
                remove_prefix(prefix)
        else:
            print("the Windows build is not configured: the Wine half is left out")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
