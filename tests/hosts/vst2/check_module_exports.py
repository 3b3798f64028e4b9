#!/usr/bin/env python3
"""Checks the VST2 module's export table and imports as objdump reads them: VSTPluginMain at
ordinal 1 and main at ordinal 2, both the same function, and no runtime DLL (static runtime).
Usage: check_module_exports.py OBJDUMP MODULE"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from pe_module import imported_dlls, objdump_text, runtime_dlls  # noqa: E402

objdump, module = sys.argv[1], sys.argv[2]
text = objdump_text(objdump, module)
errors = []

base = re.search(r"Ordinal Base\s+(\d+)", text)
if not base or base.group(1) != "1":
    errors.append("ordinal base is not 1")
rvas = dict((int(o), rva) for o, rva in re.findall(r"\[\s*\d+\] \+base\[\s*(\d+)\]\s+([0-9a-f]+) Export RVA", text))
names_block = text.split("[Ordinal/Name Pointer] Table", 1)[-1]
names = dict((int(i) + 1, n) for i, n in re.findall(r"\[\s*(\d+)\] (\w+)", names_block.split("\n\n", 1)[0]))
if names.get(1) != "VSTPluginMain":
    errors.append(f"ordinal 1 is {names.get(1)!r}, not VSTPluginMain")
if names.get(2) != "main":
    errors.append(f"ordinal 2 is {names.get(2)!r}, not main")
if len(rvas) != 2 or rvas.get(1) != rvas.get(2):
    errors.append(f"the two exports are not one function: {rvas}")
imports = imported_dlls(text)
runtime = runtime_dlls(text)
if runtime:
    errors.append(f"imports runtime DLLs: {runtime}")

for e in errors:
    print("FAIL:", e)
print("exports:", names, "imports:", imports)
sys.exit(1 if errors else 0)
