#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, address and undefined-behaviour
# sanitizers) and runs each for a short while on a seed corpus made from the
# test fixtures. Fails on any crash, leak, hang or sanitizer report.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${DRVCAP_BUILD:-$top/build}
out=$build/fuzz
seconds=${FUZZ_SECONDS:-20}

# The Vorbis decoder is built from its sources here too, so that the
# sanitizers and the coverage reach into it. Its bit reader shifts signed
# values and adds zero to null pointers, by design and not ours to change:
# those two checks are off for the C code.
bash "$top/scripts/decoder-sources.sh" "$build"
sanitize="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
CC=clang CXX=clang++ cmake -S "$top" -B "$out" -G Ninja -DDRVCAP_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRVCAP_DECODER_SOURCES="$build/decoder-sources" \
  -DCMAKE_C_FLAGS="$sanitize -fno-sanitize=pointer-overflow,shift" -DCMAKE_CXX_FLAGS="$sanitize" >/dev/null
cmake --build "$out" -j "$(nproc)" --target fuzzers mkfixtures

# Seeds: the fixture modules, and small sound files of several sample formats.
seeds="$out/seeds"
rm -rf "$seeds" && mkdir -p "$seeds"
"$out/tools/modwrite/mkfixtures" --seeds "$seeds" >/dev/null
for spec in "-b 8 -e unsigned" "-b 16" "-b 24" "-b 32 -e floating-point"; do
  # shellcheck disable=SC2086
  sox -n -r 8000 $spec -c 2 "$seeds/tone${spec// /}.wav" synth 0.01 sine 440
done
sox -n -r 11025 -b 16 -c 1 "$seeds/tone.aiff" synth 0.01 sine 440
# MP3: MPEG-1 with LAME's tag, MPEG-2 without it, MPEG-2.5 mono; and Layer II.
sox -n -r 44100 -b 16 -c 2 "$seeds/mp3-source.wav" synth 0.05 sine 440
lame --quiet -b 32 "$seeds/mp3-source.wav" "$seeds/tone.mp3"
lame --quiet -t --resample 22.05 -b 24 "$seeds/mp3-source.wav" "$seeds/tone-lsf.mp3"
lame --quiet -m m --resample 8 -b 8 "$seeds/mp3-source.wav" "$seeds/tone-8k.mp3"
twolame --quiet -b 64 "$seeds/mp3-source.wav" "$seeds/tone.mp2"
rm "$seeds/mp3-source.wav"
# OGG Vorbis: mono and stereo, and a chain of both.
sox -n -r 22050 -b 16 -c 1 "$seeds/mono.wav" synth 0.05 sine 440
sox -n -r 44100 -b 16 -c 2 "$seeds/stereo.wav" synth 0.05 sine 440
for name in mono stereo; do oggenc -Q -q 0 "$seeds/$name.wav" -o "$seeds/$name.ogg"; done
cat "$seeds/mono.ogg" "$seeds/stereo.ogg" >"$seeds/chained.ogg"
# Inputs that once failed: each run starts by trying them again.
cp "$top"/tests/fuzz/regressions/* "$seeds/"

export LSAN_OPTIONS=suppressions=$top/tests/fuzz/lsan.supp:print_suppressions=0
failed=0
for fuzzer in "$out"/tests/fuzz_*; do
  name=$(basename "$fuzzer")
  corpus="$out/corpus/$name"
  mkdir -p "$corpus"
  if "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$out/" \
      "$corpus" "$seeds" >"$out/$name.log" 2>&1; then
    echo "fuzz: $name: $(grep -o 'stat::number_of_executed_units: [0-9]*' "$out/$name.log" | head -1 | cut -d' ' -f2) runs in ${seconds} s, no finding"
  else
    echo "fuzz: $name FAILED (log: $out/$name.log)"; tail -30 "$out/$name.log"; failed=1
  fi
done
exit $failed
