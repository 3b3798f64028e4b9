#!/usr/bin/python3
"""The committed artwork is what its script makes: regenerate into a scratch folder and
compare byte for byte. Skipped (exit 77) when the fonts of the set-up are absent.

    check_regenerated.py SOURCE_DIR SCRATCH_DIR
"""
import filecmp
import os
import subprocess
import sys

src, scratch = sys.argv[1], sys.argv[2]
fonts = os.path.join(src, ".deps", "fonts")
if not os.path.isfile(os.path.join(fonts, "TitilliumWeb-Regular.ttf")):
    print("fonts not set up; skipped")
    sys.exit(77)
os.makedirs(scratch, exist_ok=True)
resources = os.path.join(src, "plugin", "resources")
subprocess.run([sys.executable, os.path.join(resources, "artwork", "make_artwork.py"), "--fonts", fonts,
                "--out", scratch], check=True)
names = sorted(n for n in os.listdir(scratch) if n.endswith(".svg"))
_, mismatch, errors = filecmp.cmpfiles(resources, scratch, names, shallow=False)
for n in mismatch + errors:
    print(f"FAIL: {n} differs from what make_artwork.py writes; rerun it and commit the result")
print(f"{len(names)} files compared")
sys.exit(1 if mismatch or errors else 0)
