#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs them side by side for a bounded time;
# fails on any crash, sanitizer report, hang or memory blow-up. FUZZ_SECONDS sets each
# target's time. A failing input is kept under build/fuzz/artifacts/; rerun it with
#   build/fuzz/fuzz/<target> <absolute path of the input>
set -euo pipefail
cd "$(dirname "$0")/.."
build=$PWD/build/fuzz  # absolute: the targets run in a scratch folder of their own
seconds=${FUZZ_SECONDS:-30}
targets=(csv_floor_fuzz kit_line_fuzz kit_picture_fuzz kit_sound_fuzz)

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZOL_FUZZ=ON -DZOL_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

# Seeds, made fresh each run: the shipped files and a few hand-made edge cases.
seeds=$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds"/{csv,picture,sound} "$build/artifacts"
cp data/sound/*.csv fuzz/corpus_seeds/*.csv "$seeds/csv"/
# A line longer than the CSV reader's 6000-byte buffer, with a double-byte character
# across its first cut: too long to keep as a file, too long for mutations to find soon.
{ printf '1%.0s' $(seq 5998); printf '\x82\xA0,2\r\n-1\r\n'; } >"$seeds/csv/long_line.csv"
cp data/graph/*.png "$seeds/picture"/
# Headers of pictures far too large, and a vector picture: refused before decoding.
printf '<svg xmlns="http://www.w3.org/2000/svg" width="30000" height="30000"/>' \
  >"$seeds/picture/vector.svg"
{ printf 'BM\x7a\0\0\0\0\0\0\0\x7a\0\0\0\x6c\0\0\0\x20\x4e\0\0\x20\x4e\0\0\x01\0\x18\0'
  head -c 94 /dev/zero; } >"$seeds/picture/huge.bmp"
cp data/graph/*.wav data/sound/*.ogg "$seeds/sound"/
# The start of each music track (the whole tracks are longer than an input may be).
for track in data/sound/*.mp3; do head -c 16384 "$track" >"$seeds/sound/$(basename "$track")"; done
# A WAV at 1 Hz: refused before it is resampled.
{ printf 'RIFF\x2c\x08\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x01\0\0\0\x01\0\0\0\x01\0\x08\0data\x08\x08\0\0'
  head -c 2056 /dev/zero; } >"$seeds/sound/one_hertz.wav"
# A WAV whose data chunk claims 4 GB and holds 2 KB.
{ printf 'RIFF\x2c\x08\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x40\x1f\0\0\x01\0\x08\0data\xf0\xff\xff\xff'
  head -c 2056 /dev/zero; } >"$seeds/sound/lying_length.wav"

seeds_of() {
  case $1 in
    csv_floor_fuzz | kit_line_fuzz) echo "$seeds/csv" ;;
    kit_picture_fuzz) echo "$seeds/picture" ;;
    kit_sound_fuzz) echo "$seeds/sound" ;;
  esac
}

# A small quarantine keeps the many short-lived cell strings from touching fresh pages.
export ASAN_OPTIONS=quarantine_size_mb=16:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
# Lines up to 6000 bytes and reads across the kit's 4096-byte read-ahead need long inputs;
# pictures and sounds longer ones still. No single allocation may pass 80 MB: the kit's
# caps keep a picture to 16 MB decoded and a sound to 64 MB, whatever its headers claim.
run() {
  local target=$1
  local corpus=$build/corpus/$target  # grows over local runs; starts empty on a fresh checkout
  mkdir -p "$corpus"
  timeout $((seconds + 60)) "$build/fuzz/$target" "$corpus" "$(seeds_of "$target")" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=80 \
    -max_len=65536 -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 \
    >"$build/$target.log" 2>&1
}

pids=()
for target in "${targets[@]}"; do
  run "$target" &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  log=$build/$target.log
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz: $target: ${runs:-?} inputs in ${seconds} s, no fault"
  else
    echo "fuzz: $target FAILED (log: $log)"
    grep -v '読み込み失敗\|^kit: cannot' "$log" | tail -n 60
    failed=1
  fi
done
exit "$failed"
