#!/usr/bin/env bash
# Builds the two Debian packages a school installs (installs what is missing
# first): ardemix, for every machine, and ardemix-enseignant, the teacher's
# tools. Writes them to <build-folder>/packages/ and lists them.
# Usage: scripts/package.sh [build-folder]   (default: build, the run
# command's, so that an existing build is reused)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${1:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -rf "$build/packages"
(cd "$build" && cpack -G DEB >/dev/null)
shopt -s nullglob
debs=("$build"/packages/*.deb)
if [ ${#debs[@]} -ne 2 ]; then
  echo "package: expected 2 packages in $build/packages, found ${#debs[@]}" >&2
  exit 1
fi
for deb in "${debs[@]}"; do
  echo "$deb ($(du -k "$deb" | cut -f1) KiB)"
  dpkg-deb --field "$deb" Depends | sed 's/^/  Depends: /'
done
