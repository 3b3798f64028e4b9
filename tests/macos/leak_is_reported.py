#!/usr/bin/env python3
"""Runs a program built with AddressSanitizer on a test that leaks one object on purpose, and fails
unless LeakSanitizer fails the run and reports that object as a direct leak allocated in the named
function. The program's own ASAN_OPTIONS and LSAN_OPTIONS are kept, its suppressions among them:
a rule that hides the objects our code leaks fails this check.
Usage: leak_is_reported.py FUNCTION PROGRAM [ARG...]"""
import re
import subprocess
import sys

if len(sys.argv) < 3:
    sys.exit(__doc__)
function = sys.argv[1]
program = subprocess.run(sys.argv[2:], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
output = program.stdout
# One report a leak: its first line, then its stack's frames.
reports = re.split(r"\n(?=(?:Direct|Indirect) leak of )", output)[1:]
ours = [r for r in reports if r.startswith("Direct leak of ") and " in 1 object(s) " in r.splitlines()[0]
        and any(function in line for line in r.splitlines()[1:] if line.lstrip().startswith("#"))]
if "[  PASSED  ] 1 test." not in output:
    print(output[-6000:])
    sys.exit("the leaking test did not run and pass")
if not ours:
    print(output[-6000:])
    sys.exit(f"no direct leak of one object allocated in {function} was reported: a suppression hides it")
if program.returncode == 0:
    sys.exit("the leak was reported but the run did not fail")
print(ours[0].split("\n\n")[0])
print(f"the leak check reports the object leaked in {function} and fails the run")
