#!/bin/sh
# Stands in for ardour7-lua in the Ardour test's own check: runs the real tool, then, the first
# time only, ends by SIGSEGV as Debian's Ardour does now and then after an export. The file named
# by CRASH_MARKER records that the crash has happened. A signal that ended the real tool ends
# this script too, so the caller sees what it would have seen.
ardour7-lua "$@"
status=$?
if [ ! -e "$CRASH_MARKER" ]; then
  : > "$CRASH_MARKER"
  kill -SEGV $$
fi
if [ "$status" -gt 128 ]; then
  kill -$((status - 128)) $$
fi
exit $status
