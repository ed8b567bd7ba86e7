#!/usr/bin/env bash
# Fuzzes the JPEG decoder, then the notebook reader of the class check, each
# for about a minute with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer. Fails on a crash, a leak, a single allocation
# above 512 MB or more than 2 GB in use. Everything it makes, its growing
# corpora included, stays in its build folder.
#   FUZZ_SECONDS   run time of each target (default 60)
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

# The notebook reader with the bench model it replays rows on, and the
# teacher's check.
flags=(-std=c++20 -O1 -g -Wall -Wextra -Wpedantic -Werror -ffp-contract=off -fno-fast-math
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
model=()
for source in bench/*.cpp teacher/*.cpp; do model+=("$source"); done
"$cxx" "${flags[@]}" -I bench -I teacher "${model[@]}" tests/fuzz/notebook_fuzzer.cpp -o "$out/notebook_fuzzer"
mkdir -p "$out/notebook-seeds" "$out/notebook-corpus"
# Seeds: small notebooks in both conventions and as spreadsheets save them.
bench_cli=${ARDEMIX_BENCH:-}
if [ -n "$bench_cli" ] && [ -x "$bench_cli" ]; then
  printf 'supply=stabilised motor=1 coarse=60\ncoarse=60\nbrake_coarse=20\nmode=bloque coarse=2\n' |
    "$bench_cli" --csv --bench 4242 --decimal-separator , >"$out/notebook-seeds/virgule.csv"
  printf 'motor=3 supply=battery\ncontact=closed\n' |
    "$bench_cli" --csv --bench 7 --decimal-separator . >"$out/notebook-seeds/point.csv"
fi
printf '"Banc n\xc2\xb0 12";;\n%s\n"Crouzet 82 830 501";"Alimentation stabilis\xc3\xa9e";0;"Couple frein";12,1;1,1;3 399;0;13;0;0;;60;0;0;0;"en marche"\n' \
  'Moteur;Alimentation;Frein (unités);Mode;U (V);I (A);N (tr/min);C (mN.m);P absorbée (W);P utile (W);Rendement (%);Contact;Tension gros;Tension fin;Freinage gros;Freinage fin;Départ' \
  >"$out/notebook-seeds/calc.csv"
printf 'Banc n\xb0 12\r\n' >"$out/notebook-seeds/windows-1252.csv"
printf '\xff\xfeB\0a\0n\0c\0' >"$out/notebook-seeds/utf-16.csv"

status=0
run_target() {  # name corpus seeds
  local log=$out/fuzz-$1.log
  "$out/$1" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=512 \
    -timeout=30 -print_final_stats=1 -artifact_prefix="$out/$1-" \
    "$2" "$3" >"$log" 2>&1 || status=$?
  local runs time
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log")
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    echo "fuzz $1: FAILED (exit $status) after ${runs:-?} executions; input saved under $out/"
    exit "$status"
  fi
  echo "fuzz $1: ${runs:-?} executions in ${time:-$seconds} s, no crash, leak or excess memory"
}
run_target picture_fuzzer "$out/corpus" "$out/seeds"
run_target notebook_fuzzer "$out/notebook-corpus" "$out/notebook-seeds"
