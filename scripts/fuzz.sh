#!/usr/bin/env bash
# Fuzzes the JPEG decoder for about a minute with libFuzzer under
# AddressSanitizer and UndefinedBehaviorSanitizer. Fails on a crash, a leak,
# a single allocation above 512 MB or more than 2 GB in use. Everything it
# makes, its growing corpus included, stays in its build folder.
#   FUZZ_SECONDS   run time (default 60)
#   FUZZ_BUILD     build folder (default build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${FUZZ_BUILD:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
cxx=clang++-14
command -v "$cxx" >/dev/null || cxx=clang++
mkdir -p "$out/seeds" "$out/corpus"

# libjpeg is the system's; the decoder and the entry point are instrumented.
"$cxx" -std=c++20 -O1 -g -Wall -Wextra -Wpedantic -Werror \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer \
  -I window window/jpegdecoder.cpp tests/fuzz/picture_fuzzer.cpp -ljpeg \
  -o "$out/picture_fuzzer"

# Seeds: the program's pictures and a few tiny ones of other kinds.
cp run/image/*.jpg "$out/seeds/"
if command -v convert >/dev/null; then
  convert -size 8x8 xc:'#c03020' "$out/seeds/baseline-8x8.jpg"
  convert -size 24x16 gradient:white-black -colorspace Gray -interlace JPEG \
    "$out/seeds/progressive-grey.jpg"
  convert -size 16x16 gradient:yellow-blue -sampling-factor 1x1 -quality 100 \
    "$out/seeds/unsubsampled.jpg"
  convert -size 16x8 gradient:red-cyan -colorspace CMYK "$out/seeds/cmyk.jpg"
fi

log=$out/fuzz.log
status=0
"$out/picture_fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=512 \
  -timeout=30 -print_final_stats=1 -artifact_prefix="$out/" \
  "$out/corpus" "$out/seeds" >"$log" 2>&1 || status=$?

runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log")
if [ "$status" -ne 0 ]; then
  tail -n 60 "$log"
  echo "fuzz: FAILED (exit $status) after ${runs:-?} executions; input saved under $out/"
  exit "$status"
fi
echo "fuzz: ${runs:-?} executions in ${time:-$seconds} s, no crash, leak or excess memory"
