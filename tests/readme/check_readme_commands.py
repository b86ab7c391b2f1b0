#!/usr/bin/python3
"""Runs every shell command that the README and the documents beside it show, so that none of them
goes stale.

Each command block (see readme_blocks.py) runs as one bash script with errexit and pipefail, in
order, document by document in the order given, in one scratch copy of the source tree whose
build/release is the build under test; HOME and TMPDIR point into the scratch folder, so commands
that install into ~/.vst or make a Wine prefix leave nothing behind. A block fails the test when it exits with a non-zero status. Blocks are
not run when they are:
  - marked `<!-- not run: REASON -->` (the reason is printed);
  - made only of commands that .ci/run runs (./build.sh test and the like): CI runs them.
A block that calls build.sh without being either fails: it would rebuild the tree under test.

    check_readme_commands.py SOURCE_DIR BUILD_DIR WORK_DIR DOCUMENT...

DOCUMENT is a Markdown file's path relative to SOURCE_DIR (README.md, docs/DEVELOPING.md).
"""
import os
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from readme_blocks import blocks, command_lines  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

import xserver  # noqa: E402

BLOCK_TIMEOUT_SECONDS = 300
# How long what a block left running gets to end when asked, before it is killed.
GRACE_SECONDS = 5
# Names the command that failed, and ends what a block leaves running in its own Wine prefix
# before the scratch folder goes.
BLOCK_PROLOGUE = ("trap 'echo \"the command that failed: $BASH_COMMAND\" >&2' ERR\n"
                  "trap '[ -n \"${WINEPREFIX:-}\" ] && wineserver -k > /dev/null 2>&1; true' EXIT\n")


def ci_commands(source):
    with open(os.path.join(source, ".ci", "run")) as f:
        return {line.strip() for line in f if line.strip() and not line.lstrip().startswith("#")}


def tracked_files(source):
    """The files of the source tree that git keeps or would keep (not what it ignores)."""
    result = subprocess.run(["git", "-C", source, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                            capture_output=True)
    if result.returncode != 0:
        return None
    return [name for name in result.stdout.decode().split("\0") if name]


def make_scratch_tree(source, build, scratch):
    tree = os.path.join(scratch, "tree")
    files = tracked_files(source)
    if files is None:
        shutil.copytree(source, tree, symlinks=True,
                        ignore=lambda folder, names: [n for n in names if n.startswith("build") or n == ".git"]
                        if folder == source else [])
    else:
        for name in files:
            origin = os.path.join(source, name)
            if not os.path.lexists(origin):
                continue  # deleted in the work tree
            target = os.path.join(tree, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copy2(origin, target, follow_symlinks=False)
    os.makedirs(os.path.join(tree, "build"), exist_ok=True)
    os.symlink(os.path.abspath(build), os.path.join(tree, "build", "release"))
    for folder in ("home", "tmp"):
        os.makedirs(os.path.join(scratch, folder))
    return tree


def block_environment(scratch):
    environment = {key: value for key, value in os.environ.items()
                   if not key.startswith(("XDG_", "WINE", "LV2_", "LXVST_", "VST_")) and key != "DISPLAY"}
    environment["HOME"] = os.path.join(scratch, "home")
    environment["TMPDIR"] = os.path.join(scratch, "tmp")
    return environment


def end_process_group(group):
    """Ends what a block left running in its process group (a server it started in the background,
    when a later command failed): asked first, so that a JACK server takes its name out of the
    machine's registry, which has room for eight; killed if still there after GRACE_SECONDS."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(group, sig)
        except ProcessLookupError:
            return
        deadline = time.monotonic() + GRACE_SECONDS
        while time.monotonic() < deadline:
            try:
                os.killpg(group, 0)
            except ProcessLookupError:
                return
            time.sleep(0.1)


def run_block(block, where, tree, environment):
    """(exit status or None after the time limit, standard error, standard output) of a block."""
    script = "set -eo pipefail\n" + BLOCK_PROLOGUE + block.text + "\n"
    for _ in range(xserver.ATTEMPTS):
        process = subprocess.Popen(["bash", "-c", script], cwd=tree, env=environment, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, errors="replace",
                                   start_new_session=True)
        try:
            output, errors = process.communicate(timeout=BLOCK_TIMEOUT_SECONDS)
        except subprocess.TimeoutExpired:
            end_process_group(process.pid)
            output, errors = process.communicate()
            return None, f"still running after {BLOCK_TIMEOUT_SECONDS} s\n{errors}", output
        end_process_group(process.pid)
        if process.returncode == 0 or not xserver.server_loss(errors):
            break
        print(f"{where}: the X server was lost, the block runs again: "
              f"{xserver.server_loss(errors)}")
    return process.returncode, errors, output


def tail(text, count=30):
    lines = text.rstrip().splitlines()
    return "\n".join("      " + line for line in lines[-count:])


def main():
    source, build, work = (os.path.abspath(argument) for argument in sys.argv[1:4])
    documents = sys.argv[4:]
    command_blocks = []
    for document in documents:
        with open(os.path.join(source, document)) as f:
            found = [(document, block) for block in blocks(f.read()) if block.is_command]
        if not found:
            print(f"{document} shows no commands")
            return 1
        command_blocks += found
    in_ci = ci_commands(source)

    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    tree = make_scratch_tree(source, build, work)
    environment = block_environment(work)

    failures, ran, by_ci, not_run = [], 0, 0, 0
    for document, block in command_blocks:
        where = f"{document} line {block.line}"
        commands = command_lines(block.text)
        if block.not_run_reason is not None:
            not_run += 1
            print(f"{where}: not run ({block.not_run_reason})")
            continue
        from_ci = [command for command in commands if command in in_ci]
        if commands and len(from_ci) == len(commands):
            by_ci += 1
            print(f"{where}: run by .ci/run: {'; '.join(commands)}")
            continue
        if from_ci or any("build.sh" in command for command in commands):
            failures.append(f"{where}: a block that calls build.sh must hold only commands that .ci/run "
                            f"runs, or be marked <!-- not run: REASON -->")
            continue
        started = time.monotonic()
        status, errors, output = run_block(block, where, tree, environment)
        seconds = time.monotonic() - started
        ran += 1
        if status == 0:
            print(f"{where}: ran in {seconds:.1f} s: {len(commands)} commands")
            continue
        reason = "still running after the time limit" if status is None else f"exit status {status}"
        failures.append(f"{where}: {reason}\n    the block:\n{tail(block.text, 100)}\n"
                        f"    its output:\n{tail(output)}\n    its errors:\n{tail(errors)}")

    for failure in failures:
        print(f"FAILED {failure}")
    print(f"{ran} blocks ran, {by_ci} run by .ci/run, {not_run} not run, {len(failures)} failed")
    if not failures:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
