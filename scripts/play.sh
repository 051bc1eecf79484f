#!/usr/bin/env bash
# Installs what is missing, builds the game and plays it with the shipped data.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZOL_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target zolmekia
cd data
exec "../$build/zolmekia"
