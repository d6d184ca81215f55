# Sourced by scripts/e2e.sh after audio.sh. The music tests start a paced
# capture of their own for each program run, compare the library's
# temporary copy with the one built into the program, and play the shipped
# tune against what the offline renderer makes of it.
export DRVCAP_CAPTURE_DIR="$top/tests/capture"
export DRVCAP_CARRIED="$DRVCAP_BUILD/win32/carried/bass.dll"
export DRVCAP_TUNE="$DRVCAP_BUILD/native/assets/mario airlines (keygen edit).xm"
export DRVCAP_MODRENDER="$DRVCAP_BUILD/native/tools/modrender/modrender"
