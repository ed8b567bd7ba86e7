#!/usr/bin/env bash
# Builds the two Debian packages a school installs (installs what is missing
# first): ardemix, for every machine, and ardemix-enseignant, the teacher's
# tools. Writes them to <build-folder>/packages/ and lists them. The web
# edition's students' folder (scripts/web.sh) goes in ardemix, under
# /usr/share/ardemix/web, when ARDEMIX_WEB_DIR names it or build/web holds
# it, and the teacher's folder built beside it in ardemix-enseignant, under
# /usr/share/ardemix-enseignant/web; without them the packages are built all
# the same, without the web folders.
# Usage: scripts/package.sh [build-folder]   (default: build, the run
# command's, so that an existing build is reused)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${1:-build}
# The web edition goes in the ardemix package when it is built: the folder
# named by ARDEMIX_WEB_DIR, or else scripts/web.sh's default one if there.
web=${ARDEMIX_WEB_DIR-}
if [ -z "$web" ] && [ -e build/web/ardemix-web/ardemix-model.js ]; then
  web=build/web/ardemix-web
fi
teacher_web=
if [ -n "$web" ]; then
  web=$(realpath "$web")
  teacher_web=$(dirname "$web")/ardemix-enseignant-web
  if [ ! -e "$teacher_web/ardemix-enseignant-model.js" ]; then
    echo "package: $teacher_web is missing beside $web: run scripts/web.sh again" >&2
    exit 1
  fi
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARDEMIX_WEB_DIR="$web" \
  -DARDEMIX_TEACHER_WEB_DIR="$teacher_web" >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -rf "$build/packages"
(cd "$build" && cpack -G DEB >/dev/null)
shopt -s nullglob
debs=("$build"/packages/*.deb)
if [ ${#debs[@]} -ne 2 ]; then
  echo "package: expected 2 packages in $build/packages, found ${#debs[@]}" >&2
  exit 1
fi
echo "package: web edition ${web:-not built (scripts/web.sh), left out}${teacher_web:+, and for teachers $teacher_web}"
for deb in "${debs[@]}"; do
  echo "$deb ($(du -k "$deb" | cut -f1) KiB)"
  dpkg-deb --field "$deb" Depends | sed 's/^/  Depends: /'
done
