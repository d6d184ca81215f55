#!/usr/bin/env bash
# Runs the end-to-end tests under Wine against an already built tree
# (scripts/build.sh builds it). Extra arguments go to the test driver, e.g.
# --gtest_filter=Dialog.*. Exit status: non-zero when a test fails.
#
# Set-up that a test group needs beyond the prefix and display (an audio
# output, say) goes into tests/e2e/env.d/*.sh: each is sourced before the run,
# with DRVCAP_BUILD, WINEPREFIX, DISPLAY and DRVCAP_ARTEFACTS set.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
export DRVCAP_BUILD=${DRVCAP_BUILD:-$top/build}
win32=$DRVCAP_BUILD/win32
driver=$win32/tests/e2e/e2e_driver.exe

export DRVCAP_EXE=${DRVCAP_EXE:-$win32/drvcap.exe}
export DRVCAP_GLDOUBLE=$win32/tests/e2e/gldouble/bin/opengl32.dll
export DRVCAP_ARTEFACTS=$DRVCAP_BUILD/artefacts
for f in "$driver" "$DRVCAP_EXE" "$DRVCAP_GLDOUBLE"; do
  [ -f "$f" ] || { echo "e2e: $f is missing; build first (scripts/build.sh)" >&2; exit 2; }
done
mkdir -p "$DRVCAP_ARTEFACTS"
# The OpenGL double beside a program copy must win over Wine's own opengl32;
# where there is none, Wine's own is still found.
export WINEDLLOVERRIDES="opengl32=n,b${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"

# shellcheck source=wine-env.sh
source "$top/scripts/wine-env.sh"
# A display of our own: the tests read the screen and move the pointer.
drvcap_wine_up fresh
trap drvcap_wine_down EXIT
for hook in "$top"/tests/e2e/env.d/*.sh; do
  [ -f "$hook" ] && source "$hook"
done

# A hung program must not hang the run: each test has its own time-outs, and
# this is the last resort; a long soak (DRVCAP_SOAK_MINUTES) adds its length.
timeout $((900 + ${DRVCAP_SOAK_MINUTES:-0} * 60)) wine "$driver" "$@"
