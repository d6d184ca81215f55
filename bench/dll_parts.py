#!/usr/bin/env python3
"""The carried DLL's size by part, from the linker's map: the bytes of code
and data each part puts into the file (everything but uninitialised data
and debugging sections), and what the file holds beyond them (headers,
imports, exports, relocations, alignment).

usage: dll_parts.py MAP DLL
"""
import collections
import os
import re
import sys

# The part an input file belongs to, by the first pattern its name matches.
PARTS = [
    ("Vorbis decoder (libogg, libvorbis, vorbisfile)", r"libvorbisdecoder\.a"),
    ("Vorbis part of the library (formats/vorbis.cpp)", r"\bvorbis\.cpp"),
    ("MP3 part of the library", r"(?i)mp3|mpeg|acm"),
    ("C and C++ runtime", r"(libgcc|libstdc\+\+|libmingw|libmsvcrt|libkernel32|libwinmm|crt|lib32_)"),
    ("module player and the rest of the library", r"."),
]


def part_of(source):
    for name, pattern in PARTS:
        if re.search(pattern, source):
            return name
    return PARTS[-1][0]


def main():
    sizes = collections.Counter()
    section = None
    for line in open(sys.argv[1], errors="replace"):
        m = re.match(r"^ (\.\S+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$", line)
        if not m:
            s = re.match(r"^ (\.\S+)\s*$", line)
            if s:
                section = s.group(1)
                continue
            m2 = re.match(r"^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$", line)
            if not (m2 and section):
                section = None
                continue
            name, address, size, source = section, m2.group(1), m2.group(2), m2.group(3)
            section = None
        else:
            name, address, size, source = m.groups()
        if int(address, 16) == 0 or name.startswith((".bss", ".debug", ".drectve")):
            continue
        sizes[part_of(source)] += int(size, 16)
    total = os.path.getsize(sys.argv[2])
    print("%s: %d bytes (at most 280000), by part:" % (os.path.basename(sys.argv[2]), total))
    for name, _ in PARTS:
        print("  %-50s %8d bytes" % (name, sizes[name]))
    print("  %-50s %8d bytes" % ("headers, imports, relocations, alignment", total - sum(sizes.values())))


if __name__ == "__main__":
    main()
