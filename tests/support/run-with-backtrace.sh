#!/usr/bin/env bash
# Runs PROGRAM ARGS... under gdb: when a signal ends it, the backtrace of every thread goes to
# stderr between "==== backtrace of every thread at the signal ====" and "==== end of
# backtrace ====", and the exit status is what the shell would report without the debugger
# (128 + the signal). The program is gdb's only child, so `ps --ppid` finds it for a signal.
#   run-with-backtrace.sh PROGRAM [ARGS...]
# Without gdb the program simply runs.
here="$(cd "$(dirname "$0")" && pwd)"
command -v gdb >/dev/null || exec "$@"
exec gdb -q -nx -batch -x "$here/backtrace.gdb" --args "$@" </dev/null
