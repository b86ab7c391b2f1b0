#!/usr/bin/env python3
"""Gorak's benchmark suite: what Gorak costs beside two other one-voice synths, in one run.

    tools/bench/bench_suite.py [--build build/release] [--before DIR] [--cpu N] [--rounds R]

Every measurement is a whole run of `gorak-host bench --timing run` (the clock is read before and
after the run, never per call), on one core pinned with taskset. The plug-ins compared are
interleaved: each round plays every configuration once, and each configuration's result is the
fastest of its rounds (other work on the machine only ever adds time, so the fastest round is
the one least disturbed), with the median beside it; a change in the machine's load touches
all configurations alike.

  1. Gorak with both effects off, the delay only, the reverb only and both on, at 44.1, 48 and
     96 kHz and blocks of 16, 64, 512 and 4096 frames, on the dense phrase; Debian's amsynth (one
     voice of its program 0, and a patch matched to Gorak's program 0) and Nekobi on the same phrase through the same host.
  2. The Windows DLL under Wine on the same phrase at 44.1 kHz, blocks of 512, against amsynth in
     the same rounds. Wine's thread clock counts in 10 ms steps, so this comparison uses the
     wall-clock time of the runs, for both sides.
  3. One note and then 60 s of silence with both effects on: the CPU time of each 10 s.
  4. Callgrind: instructions per output sample (per stereo frame) for the four effect cases, from
     the difference of two runs of different lengths (so the start-up is left out).

It prints the ratios of realtime factors Gorak/amsynth, first against the amsynth patch matched to
Gorak's program 0 (the headline: the nearest like-for-like comparison) and beside it against
amsynth's program 0; the cost per sample of blocks of 16 against blocks of 512, with the fixed
cost per call that follows from them; and the cost per sample at 48 and 96 kHz against 44.1 kHz.

--before DIR adds the plug-ins of another build (DIR/out/Gorak.so, DIR/windows/out/Gorak.dll) to
the same rounds, for figures before and after a change. --quick plays shorter runs and fewer
configurations, for a first look. amsynth and Nekobi come from Debian's amsynth and
dpf-plugins-vst packages; a peer that is not installed is left out.
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

AMSYNTH = "/usr/lib/vst/amsynth_vst.so"
NEKOBI = "/usr/lib/vst/Nekobi-vst.so"

# amsynth plays its program 0 ("Derren 1": two oscillators, a swept resonant filter, its reverb)
# with one voice (keyboard mode mono). "amsynth-matched" also moves its parameters toward Gorak's
# program 0 (a short glide, saw waves, resonance 0.5, the envelope's sweep, a little distortion,
# the reverb at Gorak's room, damping and level), which makes it about 15 % cheaper: the headline
# ratios are taken against it, those against program 0 are printed beside them. amsynth has no
# delay.
AMSYNTH_ONE_VOICE = ["keyboard_mode=0.5"]
AMSYNTH_MATCHED = ["keyboard_mode=0.5", "portamento_time=0.1", "osc1_waveform=0.5", "osc2_waveform=0.5",
                   "osc2_detune=0.52", "filter_resonance=0.5", "filter_env_amount=0.75", "filter_cutoff=0.6",
                   "distortion_crunch=0.05", "reverb_wet=0.4", "reverb_roomsize=0.28", "reverb_damp=0.37"]

EFFECT_CASES = {
    "off": ["FX1_LEV=0", "FX2_LEV=0"],
    "delay": ["FX2_LEV=0"],
    "reverb": ["FX1_LEV=0"],
    "both": [],
}
RATES = [44100, 48000, 96000]
BLOCKS = [16, 64, 512, 4096]

MEDIAN = re.compile(r"^median: ([0-9.]+) s CPU \(([0-9.]+) s wall\)", re.M)
PART = re.compile(r"^\s+part (\d+): ([0-9.]+) s CPU", re.M)


class Config:
    def __init__(self, name, command, seconds, frames):
        self.name = name
        self.command = command
        self.seconds = seconds
        self.frames = frames
        self.cpu = []
        self.wall = []


def bench_command(host, plugin, rate, block, seconds, params, extra=(), wine=False):
    command = ([host] if not wine else ["wine", host]) + ["bench", plugin, "--runs", "1", "--timing", "run",
                                                          "--seconds", str(seconds), "--sr", str(rate),
                                                          "--block", str(block)]
    for param in params:
        command += ["--param", param]
    return command + list(extra)


def run(command, cpu, env=None):
    result = subprocess.run(["taskset", "-c", str(cpu)] + command, capture_output=True, text=True, env=env)
    if result.returncode != 0:
        raise SystemExit("failed (%d): %s\n%s%s" % (result.returncode, " ".join(command), result.stdout,
                                                    result.stderr))
    return result.stdout


def best(values):
    return min(values)


def ns_per_sample(config, wall=False, pick=best):
    values = config.wall if wall else config.cpu
    return pick(values) / config.frames * 1e9


def realtime(config, wall=False, pick=best):
    values = config.wall if wall else config.cpu
    return config.seconds / pick(values)


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def callgrind_instructions(command, cpu, workdir):
    out_file = os.path.join(workdir, "callgrind.out")
    run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out_file] + command, cpu)
    with open(out_file) as handle:
        for line in handle:
            if line.startswith("summary:") or line.startswith("totals:"):
                return int(line.split()[1])
    raise SystemExit("no instruction count from callgrind")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build/release", help="the build to measure (default build/release)")
    parser.add_argument("--before", help="another build whose plug-ins join the same rounds")
    parser.add_argument("--cpu", type=int, default=2, help="the core to pin every run to (default 2)")
    parser.add_argument("--rounds", type=int, default=7, help="rounds of every configuration (default 7)")
    parser.add_argument("--seconds", type=float, default=10.0, help="audio seconds per run (default 10)")
    parser.add_argument("--quick", action="store_true", help="short runs, 44.1 kHz only, 3 rounds")
    parser.add_argument("--no-wine", action="store_true", help="leave out the Windows DLL")
    parser.add_argument("--no-callgrind", action="store_true", help="leave out the instruction counts")
    args = parser.parse_args()

    seconds = 3.0 if args.quick else args.seconds
    rounds = 3 if args.quick else args.rounds
    rates = [44100] if args.quick else RATES
    host = os.path.join(args.build, "out", "gorak-host")
    builds = [("", args.build)] + ([("before ", args.before)] if args.before else [])
    peers = [(name, path, patch) for name, path, patch in (("amsynth", AMSYNTH, AMSYNTH_ONE_VOICE),
                                                          ("amsynth-matched", AMSYNTH, AMSYNTH_MATCHED),
                                                          ("Nekobi", NEKOBI, [])) if os.path.exists(path)]

    configs = {}

    def add(key, command, rate, length):
        configs[key] = Config(key, command, length, int(round(length * rate)))

    for label, build in builds:
        plugin = os.path.join(build, "out", "Gorak.so")
        for case, params in EFFECT_CASES.items():
            for rate in rates:
                for block in BLOCKS:
                    add((label + "Gorak", case, rate, block), bench_command(host, plugin, rate, block, seconds, params),
                        rate, seconds)
    for name, path, patch in peers:
        program = ["--program", "0"] if name.startswith("amsynth") else []
        for rate in rates:
            for block in BLOCKS:
                add((name, "-", rate, block), bench_command(host, path, rate, block, seconds, patch, program), rate,
                    seconds)
    wine_keys = []
    if not args.no_wine:
        # Every plug-in plays through this build's hosts.
        windows_host = os.path.join(args.build, "windows", "out", "gorak-host.exe")
        for label, build in builds:
            dll = os.path.join(build, "windows", "out", "Gorak.dll")
            if not os.path.exists(dll):
                continue
            for case, params in EFFECT_CASES.items():
                key = (label + "Gorak.dll", case, 44100, 512)
                add(key, bench_command(windows_host, windows_path(dll), 44100, 512, seconds, params, wine=True),
                    44100, seconds)
                wine_keys.append(key)
    silence_seconds = 60.0
    for label, build in builds:
        plugin = os.path.join(build, "out", "Gorak.so")
        add((label + "Gorak", "silence", 44100, 512),
            bench_command(host, plugin, 44100, 512, silence_seconds, [], ["--phrase", "silence", "--split", "10"]),
            44100, silence_seconds)

    print("%d configurations, %d rounds, %.0f s of audio per run, pinned to core %d" %
          (len(configs), rounds, seconds, args.cpu))
    silence_parts = {}
    for round_number in range(rounds):
        for key, config in configs.items():
            out = run(config.command, args.cpu)
            match = MEDIAN.search(out)
            if not match:
                raise SystemExit("no result from: %s\n%s" % (" ".join(config.command), out))
            config.cpu.append(float(match.group(1)))
            config.wall.append(float(match.group(2)))
            if key[1] == "silence":
                silence_parts.setdefault(key, []).append([float(p) for _, p in PART.findall(out)])
        print("  round %d of %d done" % (round_number + 1, rounds), file=sys.stderr)

    def line(text):
        print(text)

    line("")
    line("== Cost per output sample (ns, CPU time, fastest of %d rounds) ==" % rounds)
    names = [label + "Gorak" for label, _ in builds] + [name for name, _, _ in peers]
    for name in names:
        cases = list(EFFECT_CASES) if "Gorak" in name else ["-"]
        for case in cases:
            header = "%-16s %-7s" % (name, case)
            line(header + "".join("  %5d Hz: " % rate + " ".join("%6.1f" % ns_per_sample(configs[(name, case, rate, b)])
                                                                 for b in BLOCKS) for rate in rates))
    line("(blocks of %s frames at each rate)" % ", ".join(str(b) for b in BLOCKS))

    line("")
    line("== Realtime factors at 44.1 kHz, blocks of 512, and Gorak/amsynth (matched patch; program 0) ==")
    amsynth_key = ("amsynth", "-", 44100, 512)
    matched_key = ("amsynth-matched", "-", 44100, 512)
    for label, _ in builds:
        for case in EFFECT_CASES:
            config = configs[(label + "Gorak", case, 44100, 512)]
            text = "%-16s %-7s realtime %7.1f (median %7.1f)" % (label + "Gorak", case, realtime(config),
                                                                realtime(config, pick=statistics.median))
            if matched_key in configs:
                text += "   %.2fx amsynth-matched" % (realtime(config) / realtime(configs[matched_key]))
            if amsynth_key in configs:
                text += "   (%.2fx amsynth program 0)" % (realtime(config) / realtime(configs[amsynth_key]))
            line(text)
    for name, _, _ in peers:
        peer = configs[(name, "-", 44100, 512)]
        line("%-16s %-7s realtime %7.1f (median %7.1f)" % (name, "-", realtime(peer),
                                                           realtime(peer, pick=statistics.median)))

    if wine_keys:
        line("")
        line("== Windows DLL under Wine, 44.1 kHz, blocks of 512 (wall-clock time on both sides) ==")
        for key in wine_keys:
            text = "%-16s %-7s realtime %7.1f" % (key[0], key[1], realtime(configs[key], wall=True))
            for peer_key, name in ((matched_key, "amsynth-matched"), (amsynth_key, "amsynth program 0")):
                if peer_key in configs:
                    text += "   %.2fx %s (wall %.1f)" % (realtime(configs[key], wall=True) /
                                                         realtime(configs[peer_key], wall=True), name,
                                                         realtime(configs[peer_key], wall=True))
            line(text)

    line("")
    line("== Fixed cost per call: ns per sample at blocks of 16 / at blocks of 512 (must stay <= 1.5), and")
    line("   the cost per call that follows: (ns per sample at 16 - ns per sample at 512) x 16 ==")
    for label, _ in builds:
        for case in EFFECT_CASES:
            ratios = []
            for rate in rates:
                small = ns_per_sample(configs[(label + "Gorak", case, rate, 16)])
                large = ns_per_sample(configs[(label + "Gorak", case, rate, 512)])
                ratios.append("%d Hz %.2f (%3.0f ns/call)" % (rate, small / large, (small - large) * 16))
            line("%-16s %-7s %s" % (label + "Gorak", case, "   ".join(ratios)))

    if len(rates) > 1:
        line("")
        line("== Cost per sample against 44.1 kHz (1.00: cost linear in the sample rate), blocks of 512 ==")
        for label, _ in builds:
            for case in EFFECT_CASES:
                base = ns_per_sample(configs[(label + "Gorak", case, 44100, 512)])
                ratios = ["%d Hz %.2f" % (rate, ns_per_sample(configs[(label + "Gorak", case, rate, 512)]) / base)
                          for rate in rates[1:]]
                line("%-16s %-7s %s" % (label + "Gorak", case, "   ".join(ratios)))

    line("")
    line("== One note, then silence, both effects on, 44.1 kHz: ms CPU per 10 s of audio (fastest) ==")
    for key, parts in silence_parts.items():
        medians = [min(run_parts[i] for run_parts in parts) * 1e3 for i in range(len(parts[0]))]
        tail = medians[1:]
        line("%-16s %s   after the first 10 s: max/min %.2f" % (
            key[0], " ".join("%6.2f" % m for m in medians), max(tail) / min(tail) if tail and min(tail) > 0 else 0))

    if not args.no_callgrind:
        line("")
        line("== Callgrind: instructions per output sample (stereo frame), 44.1 kHz, blocks of 512 ==")
        with tempfile.TemporaryDirectory() as workdir:
            for label, build in builds:
                plugin = os.path.join(build, "out", "Gorak.so")
                for case, params in EFFECT_CASES.items():
                    short, long_ = 8.0, 16.0  # the dense phrase loops every 8 s
                    counts = [callgrind_instructions(bench_command(host, plugin, 44100, 512, length, params), args.cpu,
                                                     workdir) for length in (short, long_)]
                    per_sample = (counts[1] - counts[0]) / ((long_ - short) * 44100)
                    line("%-16s %-7s %7.1f" % (label + "Gorak", case, per_sample))
    return 0


if __name__ == "__main__":
    sys.exit(main())
