#!/usr/bin/env bash
# Runs the audio library's end-to-end test under Wine: plays a tune into the
# paced capture device and measures the recording, then checks the path
# without any audio device. Non-zero exit on any failure.
#
# usage: tests/dll/run.sh WIN32_BUILD [TUNE]
#   WIN32_BUILD  the Windows build folder (carried/bass.dll, tests/dll/dll_test.exe)
#   TUNE         a module or sound file to play (default: a generated tone,
#                as a WAV and as an OGG, and a tone over a sweep as MP3 and MP2)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
work="$build/dll-test"
mkdir -p "$work"
: "${DRVCAP_BUILD:=$build}"
source "$here/../../scripts/wine-env.sh"
source "$here/../capture/capture.sh"
drvcap_wine_up
trap 'capture_stop; drvcap_wine_down' EXIT

status=0
# The MP3 codec's ACM is loaded when a stream needs it: a program that plays
# modules loads the same DLLs as before.
if i686-w64-mingw32-objdump -p "$build/carried/bass.dll" | grep -i 'DLL Name' | grep -qi msacm32; then
  echo "FAILED: bass.dll imports msacm32"
  status=1
else
  echo "ok: bass.dll does not import msacm32"
fi
dll=$(winepath -w "$build/carried/bass.dll")
exe="$build/tests/dll/dll_test.exe"

# play_and_check TUNE [CHECK ARGUMENTS...]: plays, winds down and measures
# the capture.
play_and_check() {
  local tune=$1 capture="$work/capture-$(basename "$1").wav"
  shift
  echo "dll test: $(basename "$tune")"
  capture_start "$capture"
  wine "$exe" play "$dll" "$(winepath -w "$tune")" || status=1
  wineserver -w
  capture_stop
  wine "$exe" check "$(winepath -w "$capture")" "$@" || status=1
}

if [ -n "${2:-}" ]; then
  play_and_check "$2"
else
  # The same tone as a WAV and as an OGG Vorbis stream.
  sox -n -r 44100 -c 2 -b 16 "$work/tone.wav" synth 2 sine 880 vol 0.5
  oggenc -Q -o "$work/tone.ogg" "$work/tone.wav"
  play_and_check "$work/tone.wav" tone
  play_and_check "$work/tone.ogg" tone
  # A tone over a sweep as MP3 and MP2, decoded by the system's codec: the
  # recording must follow mpg123's decode, looped, so the codec's samples and
  # the trimmed length are both right. Layer III through the codec Windows
  # ships; Layer II through the one Wine has.
  sox -n -r 44100 -c 2 -b 16 "$work/mp3-source.wav" synth 0.3 sine 880 sine 1500-2500 vol 0.5
  lame --quiet -b 192 "$work/mp3-source.wav" "$work/tone.mp3"
  twolame --quiet -b 192 "$work/mp3-source.wav" "$work/tone.mp2"
  for mp3 in "$work/tone.mp3" "$work/tone.mp2"; do
    mpg123 -q -w "$mp3.reference.wav" "$mp3"
    play_and_check "$mp3" tone "$(winepath -w "$mp3.reference.wav")"
  done
fi

capture_none
wine "$exe" nodevice "$dll" || status=1

[ $status -eq 0 ] && echo "dll test: passed" || echo "dll test: FAILED"
exit $status
