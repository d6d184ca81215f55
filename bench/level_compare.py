#!/usr/bin/env python3
"""Compares pairs of renders (ours, openmpt123's) of the same modules.

Input: a TSV of name, format, loaded (yes/no), our WAV, openmpt123's WAV.
Prints per module our RMS level against openmpt123's (dB, both channels),
the correlation of the two renders' short-time RMS envelopes (50 ms
windows), and the samples at full scale in each (clipped, or in ours turned
down to just reach it); then per format the minimum, median and maximum
level difference, how many sit within 1.5 dB, how many sound alike (their
envelopes correlate 0.95 or more), and how many we loaded."""
import array
import math
import statistics
import struct
import sys

WINDOW_SECONDS = 0.05
WITHIN_DB = 1.5
ALIKE = 0.95


def read_wav(path):
    """Interleaved samples scaled to -1..1 (16-bit PCM or 32-bit float), and the rate."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(path + ": not a WAV file")
    at, fmt, rate, channels, bits, samples = 12, None, 0, 0, 0, None
    while at + 8 <= len(data):
        tag, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        body = data[at + 8:at + 8 + size]
        if tag == b"fmt ":
            fmt, channels, rate = struct.unpack("<HHI", body[:8])
            bits = struct.unpack("<H", body[14:16])[0]
            if fmt == 0xFFFE:  # extensible: the sub-format's first two bytes say which
                fmt = struct.unpack("<H", body[24:26])[0]
        elif tag == b"data":
            if fmt == 1 and bits == 16:
                samples = array.array("h")
                samples.frombytes(body[:len(body) // 2 * 2])
                samples = [s / 32768.0 for s in samples]
            elif fmt == 3 and bits == 32:
                samples = array.array("f")
                samples.frombytes(body[:len(body) // 4 * 4])
            else:
                raise ValueError("%s: format %d, %d bits" % (path, fmt, bits))
        at += 8 + size + (size & 1)
    if samples is None or channels != 2:
        raise ValueError(path + ": no stereo data")
    return samples, rate


def envelope(samples, rate):
    """RMS of both channels per window."""
    step = int(rate * WINDOW_SECONDS) * 2
    return [math.sqrt(math.fsum(x * x for x in samples[i:i + step]) / step)
            for i in range(0, len(samples) - step + 1, step)]


def decibels(value):
    return 20 * math.log10(value) if value > 0 else -math.inf


def correlation(a, b):
    n = min(len(a), len(b))
    a, b = a[:n], b[:n]
    if n < 2:
        return math.nan
    ma, mb = sum(a) / n, sum(b) / n
    cov = sum((x - ma) * (y - mb) for x, y in zip(a, b))
    va = sum((x - ma) ** 2 for x in a)
    vb = sum((y - mb) ** 2 for y in b)
    return cov / math.sqrt(va * vb) if va > 0 and vb > 0 else math.nan


def measure(path):
    samples, rate = read_wav(path)
    env = envelope(samples, rate)
    rms = math.sqrt(sum(e * e for e in env) / len(env)) if env else 0
    clipped = sum(1 for x in samples if abs(x) >= 32767 / 32768.0)
    return rms, env, clipped


def main():
    rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[1]) if line.strip()]
    by_format = {}
    print("%-40s %-4s %-6s %8s %8s %7s %6s %9s %8s" % (
        "module", "fmt", "loaded", "ours dB", "ref dB", "diff", "corr", "full ours", "full ref"))
    for name, fmt, loaded, ours, theirs in rows:
        stats = by_format.setdefault(fmt.upper(), {"count": 0, "loaded": 0, "diffs": [], "alike": 0})
        stats["count"] += 1
        ref = None
        try:
            ref = measure(theirs)
        except (OSError, ValueError):
            pass
        if loaded != "yes":
            print("%-40s %-4s %-6s %8s %8s" % (name, fmt, "no", "-",
                                              "%.1f" % decibels(ref[0]) if ref else "-"))
            continue
        stats["loaded"] += 1
        own = measure(ours)
        if not ref:
            print("%-40s %-4s %-6s %8.1f %8s" % (name, fmt, "yes", decibels(own[0]), "-"))
            continue
        diff = decibels(own[0]) - decibels(ref[0])
        if math.isfinite(diff):
            stats["diffs"].append(diff)
        alike = correlation(own[1], ref[1])
        stats["alike"] += alike >= ALIKE
        print("%-40s %-4s %-6s %8.1f %8.1f %+7.1f %6.2f %9d %8d" % (
            name, fmt, "yes", decibels(own[0]), decibels(ref[0]), diff,
            alike, own[2], ref[2]))
    print()
    print("%-4s %7s %7s %7s %12s %12s %8s" % (
        "fmt", "min dB", "median", "max dB", "within 1.5", "alike", "loaded"))
    for fmt, s in sorted(by_format.items()):
        d = s["diffs"]
        within = sum(1 for x in d if abs(x) <= WITHIN_DB)
        if d:
            print("%-4s %+7.1f %+7.1f %+7.1f %7d of %-3d %5d of %-3d %3d of %d" % (
                fmt, min(d), statistics.median(d), max(d), within, len(d), s["alike"], len(d),
                s["loaded"], s["count"]))
        else:
            print("%-4s %7s %7s %7s %12s %12s %3d of %d" % (
                fmt, "-", "-", "-", "-", "-", s["loaded"], s["count"]))


if __name__ == "__main__":
    main()
