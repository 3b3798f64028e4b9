#!/usr/bin/env python3
"""Runs a program built with AddressSanitizer and fails unless LeakSanitizer's exit check finds
the main thread alone. Each other thread still alive then is one more for the check's tracer to
stop, and that tracer has crashed doing so: a failed run in which every test had passed.
The program's own ASAN_OPTIONS and LSAN_OPTIONS are kept; the check is made to list the threads
it stops.
Usage: only_main_thread_at_exit.py PROGRAM [ARG...]"""
import os
import re
import subprocess
import sys


def with_options(current, extra):
    return f"{current}:{extra}" if current else extra


if len(sys.argv) < 2:
    sys.exit(__doc__)
env = dict(os.environ)
env["ASAN_OPTIONS"] = with_options(env.get("ASAN_OPTIONS"), "detect_leaks=1")
env["LSAN_OPTIONS"] = with_options(env.get("LSAN_OPTIONS"), "verbosity=1:log_threads=1")
program = subprocess.Popen(sys.argv[1:], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                           errors="replace")
output = program.communicate()[0]
lines = output.splitlines()

if program.returncode != 0:
    print("\n".join(lines[-60:]))
    sys.exit(f"the program failed (exit status {program.returncode})")
# The main thread's id is the process id.
stopped = [int(t) for t in re.findall(r"^==\d+==Processing thread (\d+)\.$", output, re.M)]
if not stopped:
    sys.exit("the leak check listed no thread: it did not run")
others = [t for t in stopped if t != program.pid]
if others or program.pid not in stopped:
    sys.exit(f"alive at the leak check besides the main thread {program.pid}: {others}")
print(f"the leak check found the main thread {program.pid} alone")
