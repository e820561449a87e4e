#!/usr/bin/env python3
"""Compares two dumps of code-page-dump for one code page: the reference (the
Windows build under Wine) and ours (the native build).

Prints every byte sequence that decodes differently and every UTF-16 unit that
encodes differently, except the units for which the reference writes a "best
fit" character (a byte that does not decode back to the unit) where we write
the default character; those are only counted. Exit status 1 when anything
else differs.

  compare.py REFERENCE_DUMP OUR_DUMP
"""
import sys


def load(path):
    decode, encode = {}, {}
    with open(path) as f:
        for line in f:
            parts = line.split()
            if line[0] == "M":
                decode[parts[0][1:]] = (int(parts[1]), tuple(parts[2:]))
            elif line[0] == "W":
                n = int(parts[1])
                encode[parts[0][1:]] = (n, "".join(parts[2:2 + n]), parts[-1])
    return decode, encode


def main():
    ref_decode, ref_encode = load(sys.argv[1])
    our_decode, our_encode = load(sys.argv[2])
    differences = 0
    for key in sorted(ref_decode):
        if ref_decode[key] != our_decode.get(key):
            differences += 1
            if differences <= 20:
                print("decode", key, ref_decode[key], our_decode.get(key))
    best_fit = 0
    for unit in sorted(ref_encode):
        ref, ours = ref_encode[unit], our_encode.get(unit)
        if ref == ours:
            continue
        decoded = ref_decode.get(ref[1])
        if (ref[2] == "used=0" and ours is not None and ours[2] == "used=1"
                and (decoded is None or decoded[1] != (unit,))):
            best_fit += 1
            continue
        differences += 1
        if differences <= 20:
            print("encode", unit, ref, ours)
    print(f"{sys.argv[2]}: {differences} differences, {best_fit} best-fit units")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
