#!/usr/bin/env bash
# modrender --rate 0 writes a sound file's decode as it is: a WAV's samples
# come back unchanged at the file's own rate and channel count, an OGG's
# equal oggdec's, and what is no sound file is refused.
#
# usage: decode_test.sh MODRENDER WORK_FOLDER
set -euo pipefail
modrender=$1 work=$2
rm -rf "$work" && mkdir -p "$work" && cd "$work"
failed=0
check() {  # check WHAT COMMAND...
  if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; failed=1; fi
}
raw() { sox "$1" -t raw -e signed -b 16 -; }

sox -n -r 32000 -c 3 -b 16 three.wav synth 0.3 sine 300 sine 500 sine 700 vol 0.6
"$modrender" --rate 0 three.wav three.out.wav >/dev/null
check "a WAV's three channels at 32000 Hz" test "$(soxi -r three.out.wav) $(soxi -c three.out.wav)" = "32000 3"
check "a WAV's samples unchanged" cmp -s <(raw three.wav) <(raw three.out.wav)

sox -n -r 22050 -c 2 -b 16 tone.wav synth 1 sine 200-2000 sine 900 vol 0.6
oggenc -Q -o tone.ogg tone.wav
oggdec -Q -o tone.ref.wav tone.ogg
"$modrender" --rate 0 tone.ogg tone.out.wav >/dev/null
check "an OGG at its own rate and channels" test "$(soxi -r tone.out.wav) $(soxi -c tone.out.wav)" = "22050 2"
check "an OGG's decode equals oggdec's" cmp -s <(raw tone.ref.wav) <(raw tone.out.wav)

echo "no sound" >text.wav
status=0
"$modrender" --rate 0 text.wav text.out.wav 2>/dev/null || status=$?
check "what is no sound file gives status 1" test $status -eq 1
status=0
"$modrender" --rate 0 --seconds 2 tone.ogg x.wav 2>/dev/null || status=$?
check "--rate 0 with --seconds is a usage error" test $status -eq 2
exit $failed
