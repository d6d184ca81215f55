#!/usr/bin/env bash
# Real sound files against the reference decoders: fetches the OGG Vorbis
# and MP3 files that Debian packages ship (the list in
# ../shared/real-streams/streams.tsv) into the build folder once, decodes
# each through modrender --rate 0 and through oggdec or mpg123, and prints
# per file both lengths, the SNR of ours against theirs, the largest
# difference, the load time, the memory held beyond the file's size while
# it plays and the decoding cost; then a summary. Then the decoding cost
# and memory of a long generated 44.1 kHz stereo OGG and MP3, and the
# carried DLL's size by part. Figures only: the exit status is non-zero only when
# something could not be measured.
#
# usage: bench/real_streams.sh   (DRVCAP_BUILD names the build folder, default build/)
# The first run downloads a few hundred MB of packages into build/real-streams/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${DRVCAP_BUILD:-$top/build}
list=$top/../shared/real-streams/streams.tsv
store=$build/real-streams
modrender=$build/native/tools/modrender/modrender
streamstat=$build/native/bench/streamstat
wavdiff=$build/native/bench/wavdiff
[ -f "$list" ] || { echo "no stream list at $list" >&2; exit 1; }
for tool in "$modrender" "$streamstat" "$wavdiff"; do
  [ -x "$tool" ] || { echo "no $tool: build first (scripts/build.sh)" >&2; exit 1; }
done
mkdir -p "$store/decodes"
# shellcheck source=debian_files.sh
source "$top/bench/debian_files.sh"

# reference FORMAT IN OUT: the reference decoder's 16-bit WAV.
reference() {
  case $1 in
    ogg) command -v oggdec >/dev/null && oggdec -Q -o "$3" "$2" ;;
    mp3) command -v mpg123 >/dev/null && mpg123 -q -w "$3" "$2" ;;
    *) false ;;
  esac
}

# measure NAME FORMAT FILE: one line of results.
measure() {
  local name=$1 format=$2 file=$3
  local ours=$store/decodes/$name.ours.wav theirs=$store/decodes/$name.reference.wav
  rm -f "$ours" "$theirs"
  "$modrender" --rate 0 "$file" "$ours" >/dev/null 2>&1 || rm -f "$ours"
  reference "$format" "$file" "$theirs" >/dev/null 2>&1 || true
  printf '%s\t%s\t%s\t%s\n' "$name" "$format" "$("$wavdiff" "$ours" "$theirs" 2>/dev/null || true)" \
    "$("$streamstat" "$file" 2>/dev/null || true)"
  rm -f "$ours" "$theirs"
}

results=$store/decodes/results.tsv
: >"$results"
each_listed "$list" "$store" measure >>"$results"
python3 "$top/bench/stream_compare.py" "$results"
echo "files: $listed_fetched fetched, $listed_missing could not be fetched"

# Ten minutes of 44.1 kHz stereo, as OGG and as MP3: the decoding cost (at
# most 2 % of one core) and the memory held beyond the file while it plays
# (at most 2 MB). The DLL's code is the Windows build's: the same decode by
# modrender.exe under Wine (the system's MP3 codec), in a prefix of its own
# (start-up and the WAV's writing count too).
exe=$build/win32/tools/modrender/modrender.exe
for format in ogg mp3; do
  long=$store/generated/long-44100-stereo.$format
  if [ ! -f "$long" ]; then
    mkdir -p "$(dirname "$long")"
    sox -n -r 44100 -c 2 -b 16 "$long.wav" synth 600 pinknoise sine 220-1760 vol 0.4
    case $format in
      ogg) oggenc -Q -q 5 -o "$long" "$long.wav" ;;
      mp3) lame --quiet -V 2 "$long.wav" "$long" ;;
    esac
    rm -f "$long.wav"
  fi
  name="long ${format^^}"
  printf '%s (%d bytes, native): %s\n' "$name" "$(stat -c %s "$long")" "$("$streamstat" "$long")"
  if [ -f "$exe" ] && command -v wine >/dev/null; then
    export WINEPREFIX=$store/wineprefix WINEDEBUG=-all
    wine "$exe" --rate 0 "$long" "$store/decodes/long.wav" >/dev/null 2>&1 || true  # makes the prefix
    TIMEFORMAT='%U %S'
    cpu=$({ time wine "$exe" --rate 0 "$long" "$store/decodes/long.wav" >/dev/null 2>&1; } 2>&1)
    rm -f "$store/decodes/long.wav"
    wineserver -k || true
    echo "$cpu" | awk -v name="$name" \
      '{printf "%s by modrender.exe under Wine: %.2f %% of one core\n", name, 100 * ($1 + $2) / 600}'
  fi
done

if [ -f "$build/win32/audiolib/bass.map" ]; then
  python3 "$top/bench/dll_parts.py" "$build/win32/audiolib/bass.map" "$build/win32/carried/bass.dll"
fi
[ "$listed_missing" -eq 0 ]
