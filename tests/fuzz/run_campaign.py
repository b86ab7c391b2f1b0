#!/usr/bin/env python3
"""Runs one of the fuzzing host's libFuzzer targets (gorak-fuzz, gorak-fuzz-lv2,
gorak-fuzz-host-readers) for a while and reports what it did: the lives it played, the coverage
it reached and every finding (a crash, a sanitizer report, a fault the host found itself, an
input past the front end's time or memory limit), with the input that found it.

    run_campaign.py FUZZER SECONDS WORKDIR [--jobs N] CORPUS...

WORKDIR gets a fresh corpus of its own (new inputs go there, the given corpora are only read)
and the findings. The target passes its front end's limits and input size to libFuzzer itself.
Exits with 1 when anything was found. Run it under xvfb-run for a campaign with the editor in a
window."""

import pathlib
import re
import shutil
import subprocess
import sys


def main():
    args = sys.argv[1:]
    jobs = 1
    if "--jobs" in args:
        at = args.index("--jobs")
        jobs = int(args[at + 1])
        del args[at:at + 2]
    if len(args) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    fuzzer, seconds = str(pathlib.Path(args[0]).resolve()), int(args[1])
    workdir = pathlib.Path(args[2]).resolve()
    corpora = [str(pathlib.Path(corpus).resolve()) for corpus in args[3:]]
    shutil.rmtree(workdir, ignore_errors=True)
    (workdir / "corpus").mkdir(parents=True)
    (workdir / "findings").mkdir()
    command = [fuzzer, f"-max_total_time={seconds}", "-print_final_stats=1",
               f"-artifact_prefix={workdir / 'findings'}/", str(workdir / "corpus")] + corpora
    if jobs > 1:
        command += [f"-jobs={jobs}", f"-workers={jobs}"]
    with open(workdir / "fuzzer.log", "w") as log:
        result = subprocess.run(command, cwd=workdir, stdout=log, stderr=subprocess.STDOUT)

    logs = [workdir / "fuzzer.log"] + sorted(workdir.glob("fuzz-*.log"))
    executions = 0
    coverage = 0
    mode = ""
    for path in logs:
        text = path.read_text(errors="replace")
        executions += sum(int(n) for n in re.findall(r"stat::number_of_executed_units: (\d+)", text))
        coverage = max([coverage] + [int(n) for n in re.findall(r"\bcov: (\d+)", text)])
        mode = mode or next(iter(re.findall(r"gorak-fuzz: .*", text)), "")
    failed_jobs = [int(code) for code in re.findall(r"Job \d+ exited with exit code (-?\d+)",
                                                  (workdir / "fuzzer.log").read_text(errors="replace"))]
    findings = sorted(p.name for p in (workdir / "findings").iterdir())
    print(mode)
    print(f"{executions} lives in {seconds} s with {jobs} job(s), coverage {coverage}, "
          f"{len(list((workdir / 'corpus').iterdir()))} new corpus inputs")
    print(f"{len(findings)} finding(s)")
    for name in findings:
        print(f"  {workdir / 'findings' / name}")
    broken = executions == 0 or (jobs == 1 and result.returncode != 0) or any(code != 0 for code in failed_jobs)
    if findings or broken:
        for path in logs:
            tail = path.read_text(errors="replace").splitlines()[-40:]
            print(f"--- the end of {path}:")
            print("\n".join(tail))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
