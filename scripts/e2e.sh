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
driver=${DRVCAP_BUILD:-$top/build}/win32/tests/e2e/e2e_driver.exe
[ -f "$driver" ] || { echo "e2e: $driver is missing; build first (scripts/build.sh)" >&2; exit 2; }
# shellcheck source=e2e-env.sh
source "$top/scripts/e2e-env.sh"

# A hung program must not hang the run: each test has its own time-outs, and
# this is the last resort; a long soak (DRVCAP_SOAK_MINUTES) adds its length.
timeout $((900 + ${DRVCAP_SOAK_MINUTES:-0} * 60)) wine "$driver" "$@"
