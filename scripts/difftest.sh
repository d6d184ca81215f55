#!/usr/bin/env bash
# The differential sweep of the test command: a fixed range of seeds per
# format, each module played by our engine and by the reference player
# (openmpt123) and compared (tools/difftest). Fails on a difference in
# neither tools/difftest/expected-differences.txt (the reference's faults)
# nor tools/difftest/known-differences.txt (our rules not yet right), and on
# a listed one that agrees; each difference is written, with its seed and
# the command that reproduces it, under the build folder.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${DRVCAP_BUILD:-$top/build}
count=${DRVCAP_DIFFTEST_COUNT:-100}  # modules per format
tool=$build/native/tools/difftest/difftest
out=$build/difftest

if ! command -v openmpt123 >/dev/null 2>&1; then
  echo "difftest: openmpt123, the reference player, is missing (scripts/setup.sh installs it)"
  exit 1
fi
rm -rf "$out"
mkdir -p "$out"
failed=0
for format in xm mod s3m it; do
  # The first differences of each format are shrunk, the others written as found.
  "$tool" --format "$format" --seed 1 --count "$count" -j 8 --shrink 60 --shrink-first 2 \
    --expect "$top/tools/difftest/expected-differences.txt" \
    --expect "$top/tools/difftest/known-differences.txt" --out "$out" || failed=1
done
[ "$failed" -eq 0 ] || echo "difftest: differences are in $out (each folder's repro.txt says how to reproduce it)"
exit "$failed"
