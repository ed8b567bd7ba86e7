#!/usr/bin/env bash
# The web edition: the bench model compiled to WebAssembly with Debian's
# emscripten, in build/web (or the folder given):
#   ardemix-bench.js   ardemix-bench under node, with the same arguments and
#                      standard input: node build/web/ardemix-bench.js --csv --bench 4242 < script
#   ardemix-model.js   the model for the students' page (createArdemixModel, embind)
#   ardemix-enseignant-model.js  the same with the teacher's library, for
#                      the teacher's pages only
#   index.html         the students' page (with app/, image/, aide/, Ressources/)
#   enseignant/        the teacher's check page (controle.html)
#   ardemix-web/       the students' folder to hand out, with the page, the
#                      model and the licences of what is built in it, and
#                      nothing of the teacher's; ardemix-web.zip holds it
#                      (scripts/package.sh puts it in the ardemix package)
#   ardemix-enseignant-web/  the teacher's folder, kept off the students'
#                      reach: the check page and the model; its .zip beside
#                      (in the ardemix-enseignant package)
# then type-checks the pages' code (tsc over web/, tests/web/tsconfig.json)
# and runs the tests of tests/web: the binding's under node, the pages' in
# Debian's chromium, headless (playwright-core and axe-core from npm, in
# tests/web/node_modules; no browser is downloaded). The solve's figures are one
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

packages=(emscripten dpkg-dev cmake ninja-build chromium firefox-esr zip poppler-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
# npm comes with some builds of node; Debian ships it apart.
command -v npm >/dev/null || missing+=(npm)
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
       cmake --build "$build" -j"$(nproc)" --target ardemix-bench ardemix-model ardemix-enseignant-model ardemix-model-fourthmotor; } > "$build/build.log" 2>&1; then
  tail -n 40 "$build/build.log" >&2
  echo "web: the build in $build failed" >&2
  exit 1
fi
# What is built with MPFR and mini-gmp goes with their licences.
rm -rf "$build/licences"
cp -r "$mpfr/share/licences" "$build/licences"
echo "web: built $build/ardemix-bench.js ($(stat -c %s "$build/ardemix-bench.js") bytes) , $build/ardemix-model.js ($(stat -c %s "$build/ardemix-model.js") bytes) and $build/ardemix-enseignant-model.js ($(stat -c %s "$build/ardemix-enseignant-model.js") bytes)"

# The students' page beside the model: it opens from the disk (file://) as
# from any static server, with its pictures and documents; served over
# http(s) it can be installed (manifest.webmanifest, icones/) and works
# offline (sw.js, with the list of the folder's files written below).
for f in index.html style.css reglages.js manifest.webmanifest sw.js; do
  cp "web/$f" "$build/$f"
done
rm -rf "$build/app" "$build/image" "$build/aide" "$build/Ressources" "$build/icones"
cp -r web/app "$build/app"
cp -r run/image "$build/image"
cp -r run/aide "$build/aide"
cp -r run/Ressources "$build/Ressources"
mkdir -p "$build/icones"
cp common/icons/ardemix.svg common/icons/ardemix-256.png "$build/icones/"
echo "web: the page is $build/index.html ($(cd "$build" && du -cb index.html style.css reglages.js ardemix-model.js app image aide Ressources licences | tail -n 1 | cut -f1) bytes with the model, pictures and documents)"

# The teacher's check page (not linked from the students' page).
rm -rf "$build/enseignant"
cp -r web/enseignant "$build/enseignant"

# The two folders to hand out, each working opened from the disk (file://)
# and from any static web server, with nothing of the build:
#   ardemix-web             the students' (a USB stick, the ENT, the ardemix
#                           package): the bench, the notebook, the documents;
#                           nothing of the teacher's, since a student can open
#                           anything in it;
#   ardemix-enseignant-web  the teacher's (the ardemix-enseignant package):
#                           the pages of enseignant/ with the model they run.
site="$build/ardemix-web"
teacher="$build/ardemix-enseignant-web"
rm -rf "$site" "$teacher" "$build/ardemix-web.zip" "$build/ardemix-enseignant-web.zip"
mkdir -p "$site" "$teacher/app"
for entry in web/*; do
  name=${entry#web/}
  case "$name" in CMakeLists.txt | *.cpp | *.h | *.d.ts | *-pre.js | tsconfig.json | enseignant) continue ;; esac
  if [ ! -e "$build/$name" ]; then
    echo "web: $build/$name is missing" >&2
    exit 1
  fi
  cp -r "$build/$name" "$site/"
done
for name in ardemix-model.js licences image aide Ressources icones; do
  [ ! -e "$build/$name" ] || cp -r "$build/$name" "$site/"
done
# What the service worker keeps offline, in a cache named after the
# folder's contents (the list goes in the folder, not in the build's page).
if ! node scripts/web-offline.mjs "$site" >/dev/null; then
  echo "web: could not write the offline list of $site" >&2
  exit 1
fi
# The teacher's pages load the model and its starter from the folder above
# them, as in the build folder.
cp -r "$build/enseignant" "$teacher/enseignant"
cp "$build/app/modele.js" "$teacher/app/modele.js"
for name in ardemix-enseignant-model.js licences; do
  [ ! -e "$build/$name" ] || cp -r "$build/$name" "$teacher/"
done
# Each archive holds its folder itself, its files in name order with one
# date, so that the same sources give the same archive.
for folder in ardemix-web ardemix-enseignant-web; do
  if ! (cd "$build" && find "$folder" -exec touch -h -d '2026-01-01 00:00:00 UTC' {} + &&
        find "$folder" -print | LC_ALL=C sort | TZ=UTC zip -q -X -D -@ "$folder.zip"); then
    echo "web: could not write $build/$folder.zip" >&2
    exit 1
  fi
done
echo "web: the students' folder is $site ($(du -sb "$site" | cut -f1) bytes), as $build/ardemix-web.zip ($(stat -c %s "$build/ardemix-web.zip") bytes)"
echo "web: the teacher's folder is $teacher ($(du -sb "$teacher" | cut -f1) bytes), as $build/ardemix-enseignant-web.zip ($(stat -c %s "$build/ardemix-enseignant-web.zip") bytes)"

# The test tools, at the lockfile's versions; only installed again when the
# lockfile changes.
if ! cmp -s tests/web/package-lock.json tests/web/node_modules/.ardemix-installed-lock.json; then
  echo "web: installing the test tools (npm ci in tests/web)"
  if ! (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null); then
    echo "web: npm ci in tests/web failed" >&2
    exit 1
  fi
  cp tests/web/package-lock.json tests/web/node_modules/.ardemix-installed-lock.json
fi

# The pages' code, type-checked from its JSDoc (tests/web/tsconfig.json:
# every script under web/).
if ! tests/web/node_modules/.bin/tsc -p tests/web/tsconfig.json; then
  echo "web: the type check of web/ failed" >&2
  exit 1
fi
echo "web: type check of web/ passed"

ARDEMIX_WEB_BUILD=$(cd "$build" && pwd) node --test tests/web/*.test.mjs
