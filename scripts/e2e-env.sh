# Sourced by the scripts that run Windows programs against a built tree the
# way the end-to-end tests do (scripts/e2e.sh, bench/program.sh): the paths
# the helpers read, a fresh display and the prefix, then tests/e2e/env.d/*.sh.
# Needs `top` (the checkout); takes the display and the server down on exit.
export DRVCAP_BUILD=${DRVCAP_BUILD:-$top/build}
win32=$DRVCAP_BUILD/win32

export DRVCAP_EXE=${DRVCAP_EXE:-$win32/drvcap.exe}
export DRVCAP_GLDOUBLE=$win32/tests/e2e/gldouble/bin/opengl32.dll
export DRVCAP_ARTEFACTS=$DRVCAP_BUILD/artefacts
for f in "$DRVCAP_EXE" "$DRVCAP_GLDOUBLE"; do
  [ -f "$f" ] || { echo "$0: $f is missing; build first (scripts/build.sh)" >&2; exit 2; }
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
