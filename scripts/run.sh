#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it from its run
# folder (the folder that holds image/, aide/ and Ressources/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
cd run
if [ -x ../build/window/ardemix ]; then
  exec ../build/window/ardemix "$@"
else
  exec ../build/cli/ardemix-bench "$@"
fi
