#!/usr/bin/env bash
# The engine's speed against openmpt123 (linear interpolation, --filter 2):
# both render the same seconds of audio (songs loop to fill them) at
# 44100 Hz stereo 16-bit into /dev/null, and each is charged its CPU time
# (user + sys, the least of several runs, so a busy machine counts less).
# Files: the fixtures of mkfixtures, and the real modules when
# bench/real_music.sh has fetched them into the build folder. Prints per file
# the CPU milliseconds per second of audio of both and how many times faster
# the engine is, a median of those per format, and the size of the built
# bass.dll against its 280,000-byte budget. Figures only: not a test.
#
# usage: bench/render_speed.sh NATIVE_BUILD [WIN32_BUILD] [SECONDS] [RUNS]
#   NATIVE_BUILD  holds tools/modrender/modrender and tools/modwrite/mkfixtures
#   WIN32_BUILD   holds carried/bass.dll (size line skipped without it)
#   SECONDS       audio rendered per file (default 300)
#   RUNS          runs per player and file, in turns; the least counts (default 11)
# DRVCAP_REAL_MODULES points at another folder of real modules.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
native=$1
win32=${2:-}
seconds=${3:-300}
runs=${4:-11}
real=${DRVCAP_REAL_MODULES:-${DRVCAP_BUILD:-$top/build}/real-modules}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$native/tools/modwrite/mkfixtures" "$work" >/dev/null
files=()
for ext in mod xm s3m it; do
  for file in "$work"/*."$ext" "$real"/*."$ext"; do [ -f "$file" ] && files+=("$file"); done
done
have_openmpt=$(command -v openmpt123 >/dev/null && echo 1 || echo 0)

# CPU seconds (user + sys) of our render of file $1 and of openmpt123's
# ("-" without it): the least of $runs runs of each, taken in turns so that
# a spell of load on the machine falls on both; "-" for a failed run.
race() {
  python3 - "$runs" "$native/tools/modrender/modrender" "$seconds" "$1" "$have_openmpt" <<'EOF'
import resource, subprocess, sys
runs, modrender, seconds, file, openmpt = int(sys.argv[1]), *sys.argv[2:]
commands = [[modrender, '--seconds', seconds, file, '/dev/null']]
if openmpt == '1':
    commands.append(['openmpt123', '--batch', '--quiet', '--no-float', '--samplerate', '44100',
                     '--filter', '2', '--repeat', '-1', '--end-time', seconds, '--stdout', file])
best = [None] * len(commands)
for _ in range(runs):
    for i, command in enumerate(commands):
        if best[i] == '-':
            continue
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        ran = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        took = after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime
        best[i] = '-' if ran.returncode else took if best[i] is None else min(best[i], took)
figures = ['-' if b == '-' else '%.4f' % b for b in best]
print(*(figures + ['-'])[:2])
EOF
}

# Milliseconds per second of audio, "-" for a failed run.
per_second() {
  [ "$1" = - ] && echo - && return
  python3 -c "import sys; print('%.3f' % (1000 * float(sys.argv[1]) / float(sys.argv[2])))" "$1" "$seconds"
}

printf '%-40s %9s %11s %8s\n' file 'ms/s ours' 'openmpt123' faster
summary=$work/summary
: >"$summary"
for file in "${files[@]}"; do
  read -r ours theirs < <(race "$file")
  ratio=-
  if [ "$ours" != - ] && [ "$theirs" != - ]; then
    ratio=$(python3 -c "import sys; print('%.2f' % (float(sys.argv[2]) / max(float(sys.argv[1]), 1e-4)))" "$ours" "$theirs")
    echo "${file##*.} $ratio" >>"$summary"
  fi
  printf '%-40s %9s %11s %8s\n' "$(basename "$file")" "$(per_second "$ours")" "$(per_second "$theirs")" "$ratio"
done

python3 - "$summary" <<'EOF'
import statistics, sys
by = {}
for line in open(sys.argv[1]):
    ext, ratio = line.split()
    by.setdefault(ext, []).append(float(ratio))
for ext in ('mod', 'xm', 's3m', 'it'):
    if ext in by:
        r = by[ext]
        print('%-4s %3d files: median %.2fx faster than openmpt123 (least %.2fx)'
              % (ext.upper(), len(r), statistics.median(r), min(r)))
EOF

if [ -n "$win32" ] && [ -f "$win32/carried/bass.dll" ]; then
  size=$(stat -c %s "$win32/carried/bass.dll")
  echo "bass.dll: $size bytes of 280000 ($((size * 100 / 280000))%)"
fi
