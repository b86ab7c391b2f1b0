"""Tells a run that lost its X server from one that failed on its own.

`xvfb-run -a` picks the lowest display number without a lock file. Runs side by side, or a run
right after one whose server (and Wine's programs connected to it) is still going away, can lose
that number: the new server does not start ("Xvfb failed to start"), or the program reaches the
old server just before it ends and its connection breaks. Such a run says nothing about the
program, so the callers run it again, a stated number of times.

Tests that start X servers side by side each search their own range of display numbers: a ctest
entry sets GORAK_XVFB_DISPLAY_BASE, where `xvfb-run -a` begins its search.
"""
import os
import re

ATTEMPTS = 3

_LOST = re.compile(r"Xvfb failed to start|X connection to :\d+ broken \(explicit kill or server shutdown\)")


def server_loss(errors):
    """The line of a run's errors that says it lost its X server, or None."""
    found = _LOST.search(errors)
    return found.group(0) if found else None


def xvfb_run():
    """The xvfb-run command line that starts a server for one program."""
    base = os.environ.get("GORAK_XVFB_DISPLAY_BASE")
    return ["xvfb-run", "-a"] + (["-n", base] if base else []) + ["-s", "-screen 0 1024x768x24"]
