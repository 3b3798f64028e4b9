#!/usr/bin/env python3
"""Writes the seed of fuzz_vst3_set_state: three control bytes (128 bytes per read, no
failing read) and the test plug-in's default VST3 state (six doubles, bypass word 0)."""
import os
import struct
import sys

folder = os.path.join(sys.argv[1], "vst3_set_state")
os.makedirs(folder, exist_ok=True)
with open(os.path.join(folder, "default"), "wb") as f:
    f.write(bytes([127, 255, 0]) + struct.pack("<6di", 0.0, 1.0, 0.0, 250.0, 50.0, 0.5, 0))
with open(os.path.join(folder, "small_reads_failing"), "wb") as f:
    f.write(bytes([6, 10, 4]) + struct.pack("<6di", 3.0, 0.0, 2.0, 900.0, 10.0, 0.25, 1))
