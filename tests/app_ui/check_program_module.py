#!/usr/bin/env python3
"""Checks the standalone program as objdump reads it: a Windows GUI program (subsystem 2) that
imports no runtime DLL (static runtime). Usage: check_program_module.py OBJDUMP PROGRAM"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "hosts", "common"))
from pe_module import imported_dlls, objdump_text, runtime_dlls  # noqa: E402

objdump, program = sys.argv[1], sys.argv[2]
text = objdump_text(objdump, program)
errors = []

subsystem = re.search(r"^Subsystem\s+([0-9a-f]+)", text, re.M)
if not subsystem or int(subsystem.group(1), 16) != 2:
    errors.append(f"subsystem is {subsystem.group(1) if subsystem else None}, not 2 (Windows GUI)")
runtime = runtime_dlls(text)
if runtime:
    errors.append(f"imports runtime DLLs: {runtime}")

for e in errors:
    print("FAIL:", e)
print("imports:", imported_dlls(text))
sys.exit(1 if errors else 0)
