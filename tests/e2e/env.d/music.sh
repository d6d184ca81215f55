# Sourced by scripts/e2e.sh after audio.sh. The music tests start a paced
# capture of their own for each program run, compare the library's
# temporary copy with the one built into the program, and play the shipped
# tune against what the offline renderer makes of it. The broken-tune cases
# spoil the shipped tune and a short OGG Vorbis one made here, and the same
# as an MP3.
export DRVCAP_CAPTURE_DIR="$top/tests/capture"
export DRVCAP_CARRIED="$DRVCAP_BUILD/win32/carried/bass.dll"
export DRVCAP_TUNE="$DRVCAP_BUILD/native/assets/mario airlines (keygen edit).xm"
export DRVCAP_MODRENDER="$DRVCAP_BUILD/native/tools/modrender/modrender"
export DRVCAP_OGG_TUNE="$DRVCAP_BUILD/e2e-fixtures/tune.ogg"
mkdir -p "$(dirname "$DRVCAP_OGG_TUNE")"
sox -n -r 44100 -c 2 -b 16 "$DRVCAP_OGG_TUNE.wav" synth 5 sine 440 sine 660 vol 0.5
oggenc -Q -o "$DRVCAP_OGG_TUNE" "$DRVCAP_OGG_TUNE.wav"
export DRVCAP_MP3_TUNE="$DRVCAP_BUILD/e2e-fixtures/tune.mp3"
lame --quiet -b 128 "$DRVCAP_OGG_TUNE.wav" "$DRVCAP_MP3_TUNE"
