#!/usr/bin/env bash
# The web edition: the bench model compiled to WebAssembly with Debian's
# emscripten, in build/web (or the folder given):
#   ardemix-bench.js   ardemix-bench under node, with the same arguments and
#                      standard input: node build/web/ardemix-bench.js --csv --bench 4242 < script
#   ardemix-model.js   the model for the page (createArdemixModel, embind)
# then runs the binding's tests under node. The solve's figures are one
# target away: cmake --build build/web --target solve_figures && node build/web/solve_figures.js
#
#   scripts/web.sh [build-folder]
#
# Installs what is missing (idempotent; as root or with sudo, like setup.sh)
# and builds MPFR for WebAssembly once (scripts/wasm-mpfr.sh, kept in the
# user's cache folder).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build/web}

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

packages=(emscripten dpkg-dev cmake ninja-build)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "web: installing ${missing[*]}"
  as_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# Debian's emcc runs JavaScript modules (acorn) from Debian's folder, which a
# node from elsewhere does not search.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

mpfr=$(bash scripts/wasm-mpfr.sh | tail -n 1)

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# The model and the command line only, with the flags of scripts/crosscheck.sh's
# builds (so that ccache shares their objects).
mkdir -p "$build"
if ! { emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DARDEMIX_WERROR=ON \
         -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DARDEMIX_GUI=OFF -DARDEMIX_TESTS=OFF -DARDEMIX_BENCHMARKS=ON \
         -DARDEMIX_MPFR_INCLUDE_DIR="$mpfr/include" -DARDEMIX_MPFR_LIBRARY="$mpfr/lib/libmpfr.a" \
         -DARDEMIX_GMP_LIBRARY="$mpfr/lib/libgmp.a" "${launcher[@]}" &&
       cmake --build "$build" -j"$(nproc)" --target ardemix-bench ardemix-model; } > "$build/build.log" 2>&1; then
  tail -n 40 "$build/build.log" >&2
  echo "web: the build in $build failed" >&2
  exit 1
fi
# What is built with MPFR and mini-gmp goes with their licences.
rm -rf "$build/licences"
cp -r "$mpfr/share/licences" "$build/licences"
echo "web: built $build/ardemix-bench.js ($(stat -c %s "$build/ardemix-bench.js") bytes) and $build/ardemix-model.js ($(stat -c %s "$build/ardemix-model.js") bytes)"

ARDEMIX_WEB_BUILD=$(cd "$build" && pwd) node --test tests/web/*.test.mjs
