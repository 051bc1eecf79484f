#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them: the frame costs, the start-up time and
# the peak memory of a whole game, headless; then the built game in a real window on Xvfb
# beside the floor program (bench/real_window.sh). Extra arguments go to the headless
# benchmark program (e.g. --benchmark_filter=Castle).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=build/bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZOL_BENCH=ON -DZOL_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target zolmekia_bench zolmekia_peak_memory \
  zolmekia_soak zolmekia_sound_startup zolmekia floor_window
echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
# Headless, the start-up question goes to stderr at every start: keep it out of the figures.
{
  "$build/bench/zolmekia_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
  "$build/bench/zolmekia_peak_memory"
  "$build/bench/zolmekia_soak"
  "$build/bench/zolmekia_sound_startup"
  "$build/bench/zolmekia_sound_startup" lying
} 2>&1 | grep -v 'フルスクリーンにしますか'
echo
bash bench/real_window.sh "$build/zolmekia" "$build/bench/floor_window" data
