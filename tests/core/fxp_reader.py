#!/usr/bin/env python3
"""Independent reader of preset program (fxp) and bank (fxb) files.

Parses the files with nothing but the struct module and checks the golden
files under tests/core/data against the values the C++ tests put in them:
unique id 'ZVCj', version 1.0.2, four parameters (gain 0..1, mode int 0..4,
on bool, drive 0..10 on a square curve), presets "Crunch" (current),
"Clean" and an empty slot.

Usage: fxp_reader.py DATA_DIR      check the golden files
       fxp_reader.py FILE...       print what the files hold
"""

import math
import os
import struct
import sys

FRAMEWORK_MARKER = 0x70666674
FRAMEWORK_VERSION = 0x00010000


class FormatError(Exception):
    pass


def _take(data, offset, fmt):
    size = struct.calcsize(fmt)
    if offset + size > len(data):
        raise FormatError("file ends at %d, needs %d bytes at %d" % (len(data), size, offset))
    return struct.unpack_from(fmt, data, offset), offset + size


def _name(raw):
    return raw.split(b"\0", 1)[0].decode("utf-8")


def read_program(data, offset=0):
    """One program (file or bank entry). Returns (dict, offset after it)."""
    (magic, byte_size, fx_magic, version, fx_id, fx_version, num_params, name), pos = _take(
        data, offset, ">4si4si4sii28s")
    if magic != b"CcnK":
        raise FormatError("chunk magic %r" % magic)
    prog = {
        "byte_size": byte_size, "fx_magic": fx_magic.decode("ascii"), "format_version": version,
        "id": fx_id.decode("ascii"), "plugin_version": fx_version, "num_params": num_params, "name": _name(name),
    }
    if fx_magic == b"FxCk":
        prog["values"], pos = _take(data, pos, ">%df" % num_params)
    elif fx_magic == b"FPCh":
        (chunk_size,), pos = _take(data, pos, ">i")
        prog["chunk_size"] = chunk_size
        prog["block"] = data[pos:pos + chunk_size]
        if len(prog["block"]) != chunk_size:
            raise FormatError("block cut short")
        pos += chunk_size
    else:
        raise FormatError("format magic %r" % fx_magic)
    return prog, pos


def read_bank(data):
    (magic, byte_size, fx_magic, version, fx_id, fx_version, num_programs, current), pos = _take(
        data, 0, ">4si4si4siii")
    if magic != b"CcnK":
        raise FormatError("chunk magic %r" % magic)
    reserved, pos = _take(data, pos, "124s")
    bank = {
        "byte_size": byte_size, "fx_magic": fx_magic.decode("ascii"), "format_version": version,
        "id": fx_id.decode("ascii"), "plugin_version": fx_version, "num_programs": num_programs,
        "current": current, "reserved_zero": reserved[0] == bytes(124),
    }
    if fx_magic == b"FxBk":
        programs = []
        for _ in range(num_programs):
            prog, pos = read_program(data, pos)
            programs.append(prog)
        bank["programs"] = programs
    elif fx_magic == b"FBCh":
        (chunk_size,), pos = _take(data, pos, ">i")
        bank["chunk_size"] = chunk_size
        bank["block"] = data[pos:pos + chunk_size]
        pos += chunk_size
    else:
        raise FormatError("format magic %r" % fx_magic)
    bank["end"] = pos
    return bank


def split_block(block):
    """The framework marker and version (little-endian), then the state."""
    (marker, version), _ = _take(block, 0, "<ii")
    return marker, version, block[8:]


def params_state(state, count):
    values, pos = _take(state, 0, "<%dd" % count)
    return list(values), pos


def presets_state(state, num_presets, num_params):
    """The bank state: per slot an int32 name length, the name, a flag byte
    and, for a set flag, one double per parameter."""
    slots, pos = [], 0
    for _ in range(num_presets):
        (length,), pos = _take(state, pos, "<i")
        if length < 0 or pos + length > len(state):
            raise FormatError("bad name length %d" % length)
        name = state[pos:pos + length].decode("utf-8")
        pos += length
        (flag,), pos = _take(state, pos, "<B")
        values = None
        if flag:
            values, used = params_state(state[pos:], num_params)
            pos += used
        slots.append((name, flag, values))
    return slots, pos


# --- Checks of the golden files ------------------------------------------------

NUM_PARAMS = 4
CRUNCH = [0.25, 3.0, 0.0, 2.5]
CLEAN = [0.5, 0.0, 1.0, 1.0]


def normalised(values):
    """Gain and mode are linear over 0..1 and 0..4, on is 0..1, drive is
    0..10 on a square curve (normalised = sqrt(v / 10))."""
    gain, mode, on, drive = values
    return [gain, mode / 4.0, on, math.sqrt(drive / 10.0)]


def as_float32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


class Checker:
    def __init__(self):
        self.failures = 0

    def eq(self, what, got, want):
        if got != want:
            print("FAIL %s: got %r, want %r" % (what, got, want))
            self.failures += 1

    def floats(self, what, got, want):
        want32 = [as_float32(w) for w in want]
        self.eq(what, list(got), want32)


def check_common(c, f, d, size):
    c.eq(f + " id", d["id"], "ZVCj")
    c.eq(f + " plug-in version", d["plugin_version"], 10002)


def check_golden(data_dir):
    c = Checker()

    f = "zvcj_program_chunk.fxp"
    data = open(os.path.join(data_dir, f), "rb").read()
    prog, end = read_program(data)
    check_common(c, f, prog, len(data))
    c.eq(f + " end", end, len(data))
    c.eq(f + " form", prog["fx_magic"], "FPCh")
    c.eq(f + " format version", prog["format_version"], 1)
    c.eq(f + " byte size", prog["byte_size"], len(data))
    c.eq(f + " chunk size", prog["chunk_size"], len(data) - 60)
    c.eq(f + " params", prog["num_params"], NUM_PARAMS)
    c.eq(f + " name", prog["name"], "Crunch")
    c.eq(f + " name field", data[28:56], b"Crunch" + bytes(22))
    c.eq(f + " marker bytes", data[60:68], bytes([0x74, 0x66, 0x66, 0x70, 0x00, 0x00, 0x01, 0x00]))
    marker, version, state = split_block(prog["block"])
    c.eq(f + " marker", marker, FRAMEWORK_MARKER)
    c.eq(f + " framework version", version, FRAMEWORK_VERSION)
    values, used = params_state(state, NUM_PARAMS)
    c.eq(f + " state", values, CRUNCH)
    c.eq(f + " state size", used, len(state))

    f = "zvcj_program_values.fxp"
    data = open(os.path.join(data_dir, f), "rb").read()
    prog, end = read_program(data)
    check_common(c, f, prog, len(data))
    c.eq(f + " end", end, len(data))
    c.eq(f + " form", prog["fx_magic"], "FxCk")
    c.eq(f + " byte size", prog["byte_size"], 0)
    c.eq(f + " name", prog["name"], "Crunch")
    c.floats(f + " values", prog["values"], normalised(CRUNCH))

    f = "zvcj_bank_chunk.fxb"
    data = open(os.path.join(data_dir, f), "rb").read()
    bank = read_bank(data)
    check_common(c, f, bank, len(data))
    c.eq(f + " end", bank["end"], len(data))
    c.eq(f + " form", bank["fx_magic"], "FBCh")
    c.eq(f + " format version", bank["format_version"], 2)
    c.eq(f + " byte size", bank["byte_size"], len(data))
    c.eq(f + " chunk size", bank["chunk_size"], len(data) - 160)
    c.eq(f + " programs", bank["num_programs"], 3)
    c.eq(f + " current", bank["current"], 0)
    c.eq(f + " reserved", bank["reserved_zero"], True)
    marker, version, state = split_block(bank["block"])
    c.eq(f + " marker", marker, FRAMEWORK_MARKER)
    c.eq(f + " framework version", version, FRAMEWORK_VERSION)
    slots, used = presets_state(state, 3, NUM_PARAMS)
    c.eq(f + " slots", slots, [("Crunch", 1, CRUNCH), ("Clean", 1, CLEAN), ("empty", 0, None)])
    c.eq(f + " state size", used, len(state))

    f = "zvcj_bank_values.fxb"
    data = open(os.path.join(data_dir, f), "rb").read()
    bank = read_bank(data)
    check_common(c, f, bank, len(data))
    c.eq(f + " end", bank["end"], len(data))
    c.eq(f + " form", bank["fx_magic"], "FxBk")
    c.eq(f + " byte size", bank["byte_size"], 0)
    c.eq(f + " programs", bank["num_programs"], 3)
    c.eq(f + " reserved", bank["reserved_zero"], True)
    want = [("Crunch", normalised(CRUNCH)), ("Clean", normalised(CLEAN)), ("empty", [0.0] * NUM_PARAMS)]
    for i, (prog, (name, values)) in enumerate(zip(bank["programs"], want)):
        p = "%s program %d" % (f, i)
        c.eq(p + " form", prog["fx_magic"], "FxCk")
        c.eq(p + " format version", prog["format_version"], 1)
        c.eq(p + " byte size", prog["byte_size"], 0)
        c.eq(p + " id", prog["id"], "ZVCj")
        c.eq(p + " params", prog["num_params"], NUM_PARAMS)
        c.eq(p + " name", prog["name"], name)
        c.floats(p + " values", prog["values"], values)

    return c.failures


def describe(path):
    data = open(path, "rb").read()
    if data[8:12] in (b"FxBk", b"FBCh"):
        print(path, read_bank(data))
    else:
        print(path, read_program(data)[0])


def main(argv):
    if len(argv) == 2 and os.path.isdir(argv[1]):
        try:
            failures = check_golden(argv[1])
        except (FormatError, OSError) as e:
            print("FAIL %s" % e)
            return 1
        print("fxp golden files: %s" % ("ok" if failures == 0 else "%d failures" % failures))
        return 1 if failures else 0
    for path in argv[1:]:
        describe(path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
