#!/usr/bin/env bash
# Real music against openmpt123: fetches the modules that Debian packages
# ship (the list in ../shared/real-modules/modules.tsv) into the build
# folder once, renders the first 30 s of each through modrender and through
# openmpt123 at its default settings (MODs with their Amiga channels panned
# hard, as ProTracker plays them), and prints per module our RMS level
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
mkdir -p "$store/debs" "$store/renders"

# The package's .deb in the store: the listed version, else the current one.
fetch_deb() {
  local package=$1 version=$2 deb
  deb=$(ls "$store/debs/${package}_"*.deb 2>/dev/null | head -1 || true)
  if [ -z "$deb" ]; then
    (cd "$store/debs" && { apt-get download "$package=$version" >/dev/null 2>&1 ||
      apt-get download "$package" >/dev/null 2>&1; }) || true
    deb=$(ls "$store/debs/${package}_"*.deb 2>/dev/null | head -1 || true)
  fi
  echo "$deb"
}

# Extracts one listed file; false when it cannot be had with the listed sha256.
fetch_module() {
  local name=$1 package=$2 version=$3 path=$4 sum=$5 deb
  local file=$store/$name
  if [ -f "$file" ] && [ "$(sha256sum "$file" | cut -d' ' -f1)" = "$sum" ]; then return 0; fi
  deb=$(fetch_deb "$package" "$version")
  [ -n "$deb" ] || return 1
  if [[ $path == *.gz ]]; then
    dpkg-deb --fsys-tarfile "$deb" | tar -xO ".$path" | gzip -dc >"$file.part" 2>/dev/null || true
  else
    dpkg-deb --fsys-tarfile "$deb" | tar -xO ".$path" >"$file.part" 2>/dev/null || true
  fi
  if [ "$(sha256sum "$file.part" | cut -d' ' -f1)" = "$sum" ]; then
    mv "$file.part" "$file"
  else
    rm -f "$file.part"
    return 1
  fi
}

fetched=0 missing=0
results=$store/renders/results.tsv
: >"$results"
while IFS=$'\t' read -r name package version path format size sum; do
  [ "$name" = filename ] && continue
  if ! fetch_module "$name" "$package" "$version" "$path" "$sum"; then
    echo "$name: could not fetch $package $version" >&2
    missing=$((missing + 1))
    continue
  fi
  fetched=$((fetched + 1))
  ours=$store/renders/$name.ours.wav theirs=$store/renders/$name.openmpt.wav
  loaded=yes
  "$modrender" --seconds "$seconds" "$store/$name" "$ours" >/dev/null 2>&1 || loaded=no
  # openmpt123 puts MOD channels at a quarter and three quarters by default;
  # at full separation they are hard left and right, as on the Amiga.
  stereo=()
  [ "$format" = mod ] && stereo=(--stereo 200)
  openmpt123 --batch --quiet --samplerate 44100 --repeat -1 --end-time "$seconds" "${stereo[@]}" \
    -o "$theirs" --force "$store/$name" >/dev/null 2>&1 || rm -f "$theirs"
  printf '%s\t%s\t%s\t%s\t%s\n' "$name" "$format" "$loaded" "$ours" "$theirs" >>"$results"
done <"$list"

python3 "$top/bench/level_compare.py" "$results"
echo "modules: $fetched fetched, $missing could not be fetched"
[ "$missing" -eq 0 ]
