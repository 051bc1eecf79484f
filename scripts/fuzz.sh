#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time; fails on any
# crash, sanitizer report, hang or memory blow-up. FUZZ_SECONDS sets each target's time.
# A failing input is kept under build/fuzz/artifacts/; rerun it with
#   build/fuzz/fuzz/<target> <absolute path of the input>
set -euo pipefail
cd "$(dirname "$0")/.."
build=$PWD/build/fuzz  # absolute: the targets run in a scratch folder of their own
seconds=${FUZZ_SECONDS:-30}
targets=(csv_floor_fuzz kit_line_fuzz)

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZOL_FUZZ=ON -DZOL_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

# Seeds: the shipped CSV files, copied fresh each run, and a few hand-made edge cases.
seeds=$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds" "$build/artifacts"
cp data/sound/*.csv fuzz/corpus_seeds/*.csv "$seeds"/
# And a line longer than the CSV reader's 6000-byte buffer, with a double-byte character
# across its first cut: too long to keep as a file, too long for mutations to find soon.
{ printf '1%.0s' $(seq 5998); printf '\x82\xA0,2\r\n-1\r\n'; } >"$seeds/long_line.csv"

# A small quarantine keeps the many short-lived cell strings from touching fresh pages.
export ASAN_OPTIONS=quarantine_size_mb=16:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

failed=0
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target  # grows over local runs; starts empty on a fresh checkout
  log=$build/$target.log
  mkdir -p "$corpus"
  # Lines up to 6000 bytes and reads across the kit's 4096-byte read-ahead need long inputs.
  if timeout $((seconds + 60)) "$build/fuzz/$target" "$corpus" "$seeds" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
      -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz: $target: ${runs:-?} inputs in ${seconds} s, no fault"
  else
    echo "fuzz: $target FAILED (log: $log)"
    grep -v '読み込み失敗' "$log" | tail -n 60
    failed=1
  fi
done
exit "$failed"
