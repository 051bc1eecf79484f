#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=build/test
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DZOL_SANITIZE=ON -DZOL_TESTS=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
# Leaks are found; only the few inside system libraries listed in scripts/lsan.supp pass.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
bash scripts/fuzz.sh  # a short bounded run of each fuzz target
