#!/usr/bin/env bash
# The same readings on every machine of a class: builds the Qt-free model and
# ardemix-bench for Windows (MinGW-w64, run under Wine), for aarch64 (run
# under qemu-aarch64, where long double is binary128 and the model uses MPFR)
# and for WebAssembly (emscripten, run under node, with MPFR too), runs the
# scripts of scripts/crosscheck under every error setting, the answer key and
# the class check, and requires output byte-identical to the native build's.
#
#   scripts/crosscheck.sh [windows] [arm] [wasm]     (windows and arm by default)
#
# Installs what it needs (idempotent; as root or with sudo, like setup.sh),
# then builds the native reference and the cross builds in build-crosscheck/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-crosscheck
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(windows arm)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# ---- packages ----
packages=(cmake ninja-build build-essential "libmpfr-dev:$(dpkg --print-architecture)")
for t in "${targets[@]}"; do
  case $t in
    windows) packages+=(g++-mingw-w64-x86-64-posix wine64) ;;
    arm) packages+=(g++-aarch64-linux-gnu libmpfr-dev:arm64 qemu-user) ;;
    wasm) packages+=(emscripten dpkg-dev) ;;
    *) echo "crosscheck: unknown target $t (windows, arm or wasm)" >&2; exit 2 ;;
  esac
done
if [[ " ${targets[*]} " == *" arm "* ]] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  echo "crosscheck: adding the arm64 architecture"
  as_root dpkg --add-architecture arm64
  need_update=1
fi
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ -n "${need_update:-}" ]; then
  echo "crosscheck: installing ${missing[*]}"
  as_root apt-get update -qq
  [ ${#missing[@]} -eq 0 ] || DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

# Only the model and the command line: no Qt, no tests, no benchmarks. -O2
# as the native build (GCC 12's -O3 warns falsely in <string> for MinGW).
# $configure_with runs the configure step (emcmake for WebAssembly).
configure_with=()
build() {  # build DIR [cmake arguments...]
  local dir=$1
  shift
  mkdir -p "$dir"
  if ! { "${configure_with[@]}" cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DARDEMIX_WERROR=ON \
           -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DARDEMIX_GUI=OFF -DARDEMIX_TESTS=OFF -DARDEMIX_BENCHMARKS=OFF \
           "${launcher[@]}" "$@" && cmake --build "$dir" -j"$(nproc)" --target ardemix-bench; } > "$dir/build.log" 2>&1; then
    tail -n 40 "$dir/build.log" >&2
    echo "crosscheck: the build in $dir failed" >&2
    return 1
  fi
}

# ---- what is compared ----
# Paths relative to $out, the same text on every system.
scripts=()
for s in "$root"/scripts/crosscheck/*.bench; do scripts+=("../scripts/crosscheck/$(basename "$s")"); done
# The error settings: none, given, a bench number (two), and below, drawn at random.
settings=("" "--errors -100,99,-37,53" "--bench 4242" "--bench 0")

# run_all RUNNER... : writes every output into $dest, one file per run, with
# a non-zero exit status at its end.
run_all() (
  cd "$out"
  local n=0 s setting sep name
  for s in "${scripts[@]}"; do
    name=$(basename "$s" .bench)
    for setting in "${settings[@]}"; do
      n=$((n + 1))
      # Both separators, and a two-byte one.
      case $((n % 3)) in 0) sep=. ;; 1) sep=, ;; 2) sep=٫ ;; esac
      # shellcheck disable=SC2086
      { "$@" $setting --decimal-separator "$sep" "$s" || echo "status $?"; } > "$dest/$name.$n.table"
    done
    { "$@" --csv --bench 4242 "$s" || echo "status $?"; } > "$dest/$name.csv"
  done
  for m in 1 2 3; do
    { "$@" report --motor "$m" --bench 31 --brake 0:200:25 --decimal-separator , || echo "status $?"; } > "$dest/report$m.html"
  done
  { "$@" report --motor 2 --supply battery || echo "status $?"; } > "$dest/report-battery.html"
  # The class check of notebooks written by the native build, one row altered.
  { "$@" check notebooks/eleve1.csv notebooks/eleve2.csv notebooks/eleve3.csv || echo "status $?"; } > "$dest/check.txt"
  # Random errors: the CSV names the bench drawn, which the native build replays.
  { "$@" --csv --errors random "${scripts[0]}" || echo "status $?"; } > "$dest/random.csv"
)

mkdir -p "$out"
native=$out/native
build "$native"
nativebench=$native/cli/ardemix-bench
mkdir -p "$out/notebooks"
for m in 1 2 3; do
  "$nativebench" --csv --bench $((100 + m)) "$root/scripts/crosscheck/stabilised-motor$m.bench" > "$out/notebooks/eleve$m.csv"
done
awk -F, -v OFS=, 'NR == 5 { $7 = $7 + 1 } { print }' "$out/notebooks/eleve2.csv" > "$out/notebooks/altered.csv"
mv "$out/notebooks/altered.csv" "$out/notebooks/eleve2.csv"
dest=$out/expected
rm -rf "$dest" && mkdir -p "$dest"
run_all "$nativebench"

compare() {  # compare LABEL: $dest against the native outputs
  local label=$1 bench
  bench=$(sed -n '1s/.*Banc n° \([0-9]*\).*/\1/p' "$dest/random.csv")
  (cd "$out" && "$nativebench" --csv --bench "$bench" "${scripts[0]}") > "$out/expected/random.csv"
  if diff -r -q "$out/expected" "$dest"; then
    echo "crosscheck: $label: $(find "$dest" -type f | wc -l) outputs byte-identical to the native build"
  else
    echo "crosscheck: $label: outputs differ from the native build" >&2
    return 1
  fi
}

status=0
for t in "${targets[@]}"; do
  start=$SECONDS
  case $t in
    windows)
      build "$out/windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake"
      export WINEPREFIX=$out/wineprefix WINEDEBUG=-all
      dest=$out/windows-out
      rm -rf "$dest" && mkdir -p "$dest"
      run_all /usr/lib/wine/wine64 "$out/windows/cli/ardemix-bench.exe"
      compare "Windows (MinGW-w64 under Wine)" || status=1
      ;;
    arm)
      build "$out/arm" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake"
      export QEMU_LD_PREFIX=/usr/aarch64-linux-gnu
      dest=$out/arm-out
      rm -rf "$dest" && mkdir -p "$dest"
      run_all qemu-aarch64 "$out/arm/cli/ardemix-bench"
      compare "aarch64 (MPFR, under qemu-aarch64)" || status=1
      ;;
    wasm)
      # MPFR for WebAssembly, built once and kept in the user's cache folder.
      export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
      mpfr=$(bash "$root/scripts/wasm-mpfr.sh" | tail -n 1)
      configure_with=(emcmake)
      build "$out/wasm" -DARDEMIX_MPFR_INCLUDE_DIR="$mpfr/include" \
        -DARDEMIX_MPFR_LIBRARY="$mpfr/lib/libmpfr.a" -DARDEMIX_GMP_LIBRARY="$mpfr/lib/libgmp.a"
      configure_with=()
      dest=$out/wasm-out
      rm -rf "$dest" && mkdir -p "$dest"
      run_all node "$out/wasm/ardemix-bench.js"
      compare "WebAssembly (MPFR, under node)" || status=1
      ;;
  esac
  echo "crosscheck: $t took $((SECONDS - start)) s"
done
exit $status
