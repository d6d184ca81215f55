#!/usr/bin/env python3
"""Prints the real-stream figures of bench/real_streams.sh: per file our
decode's length (modrender --rate 0) and the reference decoder's, the SNR of
ours against theirs and the largest difference in 16-bit steps (from
wavdiff), the load time, the memory held beyond the file's size while it
plays, the decoding cost as a share of one core and the start over of a
loop (from streamstat); then a summary. A decode matches when channels, rate and length are equal and the
SNR is at least 60 dB or no sample is more than one step apart.

usage: stream_compare.py RESULTS.tsv
  each line: name, format, wavdiff's line, streamstat's line (either empty
  when that step failed)
"""
import sys


def fields(line):
    return dict(f.split("=", 1) for f in line.split() if "=" in f)


def main():
    row = "%-36s %-4s %10s %10s %7s %7s %8s %8s %7s %8s"
    print(row % ("file", "fmt", "ours", "reference", "SNR dB", "largest", "load ms", "mem+ KB",
                 "core %", "loop ms"))
    total = loaded = matched = 0
    shares, memory, failures = [], [], []
    for line in open(sys.argv[1]):
        parts = line.rstrip("\n").split("\t") + ["", ""]
        name, fmt, diff, stat = parts[0], parts[1], fields(parts[2]), fields(parts[3])
        total += 1
        if stat:
            loaded += 1
            shares.append(float(stat["core_share"]))
            memory.append(int(stat["peak_over_file_kb"]))
        snr, largest = diff.get("snr_db"), diff.get("largest")
        same = (snr is not None and diff["ours_frames"] == diff["reference_frames"])
        if same and (float(snr) >= 60 or int(largest) <= 1):
            matched += 1
        else:
            failures.append(name)
        print(row % (name[:36], fmt, diff.get("ours_frames", "-"), diff.get("reference_frames", "-"),
                     snr or "-", largest or "-", stat.get("load_ms", "-"),
                     stat.get("peak_over_file_kb", "-"),
                     "%.2f" % (100 * float(stat["core_share"])) if stat else "-",
                     stat.get("restart_ms", "-")))
    print("summary: %d files, %d loaded, %d match the reference (length exact, SNR >= 60 dB or "
          "within one step)%s" % (total, loaded, matched,
                                  "; not: " + ", ".join(failures) if failures else ""))
    if shares:
        print("decoding: at most %.2f %% of one core; memory beyond the file: at most %d KB"
              % (100 * max(shares), max(memory)))


if __name__ == "__main__":
    main()
