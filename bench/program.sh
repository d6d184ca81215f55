#!/usr/bin/env bash
# Benchmarks of the program as users get it, run against an already built
# tree (scripts/build.sh builds it, bench programs included). Prints
# - start-up under Wine, process start to visible dialog, against an empty
#   dialog of the same size started the same way, and what each start-up
#   step costs;
# - the close, close request to process end, with and without the tune;
# - the CPU time of the program and of the wineserver while the tune plays
#   in real time, and the engine's own cost per second of audio;
# - the sizes of the program, its carried audio library and its picture,
#   the library beside the most it may take, and the program's own part
#   (the file less the library it carries).
# Speed is only printed, never judged: the exit status is non-zero only when
# something could not be measured. Takes a few minutes.
#
# usage: bench/program.sh   (DRVCAP_BUILD names the build folder, default
#        build/; DRVCAP_BENCH_RUNS and DRVCAP_PLAY_SECONDS change the run
#        count, default 10, and the playback window, default 30 s)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
export DRVCAP_BUILD=${DRVCAP_BUILD:-$top/build}
# shellcheck source=../scripts/e2e-env.sh
source "$top/scripts/e2e-env.sh"
native=$DRVCAP_BUILD/native
export DRVCAP_EMPTYDIALOG=$win32/bench/bench_emptydialog.exe
export DRVCAP_STEPS=$win32/bench/bench_steps.exe
for f in "$DRVCAP_EMPTYDIALOG" "$DRVCAP_STEPS" "$win32/bench/bench_wine.exe" "$DRVCAP_MODRENDER"; do
  [ -f "$f" ] || { echo "bench: $f is missing; build first (scripts/build.sh)" >&2; exit 2; }
done
export DRVCAP_CLK_TCK
DRVCAP_CLK_TCK=$(getconf CLK_TCK)
rm -rf "$DRVCAP_ARTEFACTS/bench"

# The prefix's server, started ahead so its pid is known: it serves every
# Wine process of the prefix, and works for the program while it plays. It
# works from its socket folder, named after the prefix's device and inode.
wineserver -p
server_dir=server-$(stat -c '%D' "$WINEPREFIX")-$(printf '%x' "$(stat -c '%i' "$WINEPREFIX")")
prefix_server() {
  local pid
  for pid in $(pgrep -x 'wineserver(32|64)?'); do
    if [ "$(basename "$(readlink "/proc/$pid/cwd")")" = "$server_dir" ]; then echo "$pid"; return; fi
  done
}
export DRVCAP_WINESERVER_PID=
for _ in $(seq 20); do
  DRVCAP_WINESERVER_PID=$(prefix_server)
  [ -z "$DRVCAP_WINESERVER_PID" ] || break
  sleep 0.05
done
[ -n "$DRVCAP_WINESERVER_PID" ] || echo "bench: this prefix's wineserver not found; its CPU is not measured" >&2

echo "figures from $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
timeout 900 wine "$win32/bench/bench_wine.exe"

python3 "$top/bench/mixer_cost.py" "$DRVCAP_MODRENDER" "$DRVCAP_TUNE"

echo "sizes (and the most each may take):"
size_line() {  # size_line FILE [LIMIT]
  printf '  %-16s %8d bytes%s\n' "$(basename "$1")" "$(stat -c %s "$1")" "${2:+ (at most $2)}"
}
size_line "$DRVCAP_EXE"
size_line "$win32/carried/bass.dll" 280000
size_line "$native/assets/background.bmp"
printf '  %-16s %8d bytes (drvcap.exe less the carried bass.dll; 209,920 before the stream formats came)\n' \
  "own part" "$(($(stat -c %s "$DRVCAP_EXE") - $(stat -c %s "$win32/carried/bass.dll")))"
