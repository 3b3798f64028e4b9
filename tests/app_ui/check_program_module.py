#!/usr/bin/env python3
"""Checks the standalone program as objdump reads it: a Windows GUI program (subsystem 2) that
imports no runtime DLL (static runtime). Usage: check_program_module.py OBJDUMP PROGRAM"""
import re
import subprocess
import sys

objdump, program = sys.argv[1], sys.argv[2]
text = subprocess.run([objdump, "-p", program], check=True, capture_output=True, text=True).stdout
errors = []

subsystem = re.search(r"^Subsystem\s+([0-9a-f]+)", text, re.M)
if not subsystem or int(subsystem.group(1), 16) != 2:
    errors.append(f"subsystem is {subsystem.group(1) if subsystem else None}, not 2 (Windows GUI)")
imports = re.findall(r"DLL Name: (\S+)", text)
runtime = [d for d in imports if re.match(r"(libstdc\+\+|libgcc|libwinpthread)", d, re.I)]
if runtime:
    errors.append(f"imports runtime DLLs: {runtime}")

for e in errors:
    print("FAIL:", e)
print("imports:", imports)
sys.exit(1 if errors else 0)
