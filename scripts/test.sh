#!/usr/bin/env bash
# Sets up, builds and runs every test: native unit tests, fuzzers, and the
# end-to-end tests under Wine (program, dialog, report, audio library, music,
# the download), and the run command several times.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
export DRVCAP_BUILD=${DRVCAP_BUILD:-$top/build}

bash "$top/scripts/setup.sh" || exit 1
# Both builds with warnings as errors (the run command's builds too).
export DRVCAP_WERROR=ON
bash "$top/scripts/build.sh" || exit 1

passed=0 failed=0
suite() {  # suite NAME COMMAND...: runs one suite and counts it
  local name=$1; shift
  echo "=== $name"
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "=== $name FAILED"; fi
}

suite "format" bash "$top/scripts/format-check.sh"
suite "native unit tests" ctest --test-dir "$DRVCAP_BUILD/native" --output-on-failure -j "$(nproc)"
suite "playback cases" bash "$top/scripts/cases.sh"
suite "differential sweep" bash "$top/scripts/difftest.sh"
suite "fuzzers" bash "$top/scripts/fuzz.sh"
suite "audio library under Wine" bash "$top/tests/dll/run.sh" "$DRVCAP_BUILD/win32"
# The download first: the end-to-end tests unpack it and run it.
suite "package" bash "$top/scripts/package.sh"
suite "end-to-end under Wine" bash "$top/scripts/e2e.sh"
suite "run command, headless, 5 runs" bash "$top/tests/run/run_test.sh" 5

echo "suites: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
