#!/usr/bin/env python3
"""Exits 0 when the MOD file given sets panning with 8xx or E8x, else 1."""
import re
import sys

data = open(sys.argv[1], "rb").read()
sig = data[1080:1084].decode("latin-1") if len(data) >= 1084 else ""
digits = re.match(r"(\d+)CHN?$", sig) or re.match(r"(?:TDZ|FLT)(\d)$", sig)
channels = 8 if sig in ("OCTA", "CD81", "FLT8", "OKTA") else int(digits.group(1)) if digits else 4
fifteen = not re.match(r"[\x20-\x7e]{4}$", sig)
orders = data[472:600] if fifteen else data[952:1080]
start = 600 if fifteen else 1084
size = 64 * channels * 4
for pattern in range(max(orders) + 1 if orders else 0):
    cells = data[start + pattern * size:start + (pattern + 1) * size]
    for at in range(0, len(cells) - 3, 4):
        effect, param = cells[at + 2] & 15, cells[at + 3]
        if effect == 8 or (effect == 14 and param >> 4 == 8):
            sys.exit(0)
sys.exit(1)
