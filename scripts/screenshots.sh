#!/usr/bin/env bash
# Retakes the README's screenshots from a headless run of the game on the shipped data.
#   bash scripts/screenshots.sh [OUT_DIR]    (default docs/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=build/release
out=$(realpath -m "${1:-docs/screenshots}")  # the tool runs inside data/
mkdir -p "$out"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZOL_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target screenshots
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/screenshots" "$PWD/data" "$out"
