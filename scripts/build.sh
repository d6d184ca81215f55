#!/usr/bin/env bash
# Builds both halves: the native tree (tools, generated assets, unit tests)
# first, then the Windows tree that compiles those assets into drvcap.exe.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${DRVCAP_BUILD:-$top/build}
jobs=$(nproc)
# DRVCAP_WERROR=ON (the test command sets it) builds with warnings as errors;
# unset, each tree keeps the setting it was configured with.
werror=(${DRVCAP_WERROR:+"-DDRVCAP_WERROR=$DRVCAP_WERROR"})

cmake -S "$top" -B "$out/native" -G Ninja -DCMAKE_BUILD_TYPE=Release "${werror[@]}" >/dev/null
cmake --build "$out/native" -j "$jobs"

# The DLL's Vorbis decoder is compiled from Debian's source packages (a
# no-op when they are there).
bash "$top/scripts/decoder-sources.sh" "$out"
cmake -S "$top" -B "$out/win32" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-i686.cmake" \
  -DDRVCAP_ASSETS="$out/native/assets" -DDRVCAP_DECODER_SOURCES="$out/decoder-sources" \
  "${werror[@]}" >/dev/null
cmake --build "$out/win32" -j "$jobs"
