#!/usr/bin/env bash
# Runs the audio library's end-to-end test under Wine: plays a tune into the
# paced capture device and measures the recording, then checks the path
# without any audio device. Non-zero exit on any failure.
#
# usage: tests/dll/run.sh WIN32_BUILD [TUNE]
#   WIN32_BUILD  the Windows build folder (carried/bass.dll, tests/dll/dll_test.exe)
#   TUNE         a module or sound file to play (default: a generated tone,
#                as a WAV and as an OGG)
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

dll=$(winepath -w "$build/carried/bass.dll")
exe="$build/tests/dll/dll_test.exe"
status=0

# play_and_check TUNE [tone]: plays, winds down and measures the capture.
play_and_check() {
  echo "dll test: $(basename "$1")"
  capture_start "$work/capture.wav"
  wine "$exe" play "$dll" "$(winepath -w "$1")" || status=1
  wineserver -w
  capture_stop
  wine "$exe" check "$(winepath -w "$work/capture.wav")" ${2:-} || status=1
}

if [ -n "${2:-}" ]; then
  play_and_check "$2"
else
  # The same tone as a WAV and as an OGG Vorbis stream.
  sox -n -r 44100 -c 2 -b 16 "$work/tone.wav" synth 2 sine 880 vol 0.5
  oggenc -Q -o "$work/tone.ogg" "$work/tone.wav"
  play_and_check "$work/tone.wav" tone
  play_and_check "$work/tone.ogg" tone
fi

capture_none
wine "$exe" nodevice "$dll" || status=1

[ $status -eq 0 ] && echo "dll test: passed" || echo "dll test: FAILED"
exit $status
