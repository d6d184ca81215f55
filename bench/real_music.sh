#!/usr/bin/env bash
# Real music against openmpt123: fetches the modules that Debian packages
# ship (the list in ../shared/real-modules/modules.tsv) into the build
# folder once, renders the first 30 s of each through modrender and through
# openmpt123 at its default settings (MODs with their Amiga channels panned
# hard, as ProTracker plays them, unless they pan by 8xx), and prints per module our RMS level
# against openmpt123's, how alike the two renders' level envelopes are, and
# whether we loaded it; then a summary per format. Figures only: the exit
# status is non-zero only when something could not be measured.
#
# usage: bench/real_music.sh [NATIVE_BUILD] [SECONDS]
#   NATIVE_BUILD  holds tools/modrender/modrender (default build/native)
#   SECONDS       audio compared per module (default 30)
# The first run downloads about 120 MB of packages into build/real-modules/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
native=${1:-$top/build/native}
seconds=${2:-30}
list=$top/../shared/real-modules/modules.tsv
store=${DRVCAP_BUILD:-$top/build}/real-modules
[ -f "$list" ] || { echo "no module list at $list" >&2; exit 1; }
if ! command -v openmpt123 >/dev/null; then
  echo "openmpt123 is not installed (scripts/packages.txt)" >&2
  exit 1
fi
modrender=$native/tools/modrender/modrender
[ -x "$modrender" ] || { echo "no $modrender: build first" >&2; exit 1; }
mkdir -p "$store/renders"
# shellcheck source=debian_files.sh
source "$top/bench/debian_files.sh"

# render_module NAME FORMAT FILE: both renders, and one line of results.
render_module() {
  local name=$1 format=$2 file=$3
  local ours=$store/renders/$name.ours.wav theirs=$store/renders/$name.openmpt.wav loaded=yes
  "$modrender" --seconds "$seconds" "$file" "$ours" >/dev/null 2>&1 || loaded=no
  # openmpt123 puts MOD channels at a quarter and three quarters by default;
  # at full separation they are hard left and right, as on the Amiga. That
  # widens the positions a MOD sets with 8xx too, which the trackers that
  # pan by 8xx play as written: those MODs are compared at the default.
  local stereo=()
  if [ "$format" = mod ] && ! python3 "$top/bench/mod_pans.py" "$file"; then stereo=(--stereo 200); fi
  openmpt123 --batch --quiet --samplerate 44100 --repeat -1 --end-time "$seconds" "${stereo[@]}" \
    -o "$theirs" --force "$file" >/dev/null 2>&1 || rm -f "$theirs"
  printf '%s\t%s\t%s\t%s\t%s\n' "$name" "$format" "$loaded" "$ours" "$theirs" >>"$results"
}

results=$store/renders/results.tsv
: >"$results"
each_listed "$list" "$store" render_module

python3 "$top/bench/level_compare.py" "$results"
echo "modules: $listed_fetched fetched, $listed_missing could not be fetched"
[ "$listed_missing" -eq 0 ]
