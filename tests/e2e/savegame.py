#!/usr/bin/env python3
"""Saved games for the end-to-end scenarios, written and checked at the file
format's literal offsets (slot k at 135k; stats at +8, +12, +16, +32; name at +36,
middle name at +66, 21 bytes each)."""

import argparse
import sys

SLOT = 135
STAT_OFFSETS = (8, 12, 16, 32)
NAME = 36
MIDDLE = 66
FIELD = 21


def field(data, offset, text):
    raw = text.encode("latin-1")
    for i in range(FIELD):
        data[offset + i] = raw[i] if i < len(raw) else 0


def make(args):
    # Every byte value occurs somewhere, so a byte the editor should not touch
    # but does shows up in the comparison whatever it is turned into.
    data = bytearray((i * 7 + 3) % 256 for i in range(args.length))
    for slot, text in args.name:
        field(data, SLOT * int(slot) + NAME, text)
    for slot, text in args.middle:
        field(data, SLOT * int(slot) + MIDDLE, text)
    for slot, *values in args.stats:
        for offset, value in zip(STAT_OFFSETS, values):
            data[SLOT * int(slot) + offset] = int(value)
    with open(args.path, "wb") as out:
        out.write(data)


def check(args):
    """The saved file must be the original with exactly the given bytes changed."""
    with open(args.original, "rb") as f:
        original = f.read()
    with open(args.saved, "rb") as f:
        saved = f.read()
    if len(saved) != len(original):
        print(f"length {len(saved)}, expected {len(original)}")
        return 1
    expected = bytearray(original)
    for item in args.expect:
        offset, value = item.split("=")
        expected[int(offset)] = int(value)
    wrong = [i for i in range(len(saved)) if saved[i] != expected[i]]
    for i in wrong[:20]:
        print(f"offset {i}: {saved[i]}, expected {expected[i]} (was {original[i]})")
    if wrong:
        print(f"{len(wrong)} byte(s) differ from what the edits should give")
        return 1
    return 0


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="command", required=True)
    m = sub.add_parser("make")
    m.add_argument("path")
    m.add_argument("--length", type=int, default=21000)
    m.add_argument("--name", nargs=2, action="append", default=[], metavar=("SLOT", "TEXT"))
    m.add_argument("--middle", nargs=2, action="append", default=[], metavar=("SLOT", "TEXT"))
    m.add_argument("--stats", nargs=5, action="append", default=[], metavar=("SLOT", "R", "A", "S", "P"))
    c = sub.add_parser("check")
    c.add_argument("original")
    c.add_argument("saved")
    c.add_argument("expect", nargs="*", help="OFFSET=VALUE")
    args = parser.parse_args()
    if args.command == "make":
        make(args)
        return 0
    return check(args)


if __name__ == "__main__":
    sys.exit(main())
