#!/usr/bin/env bash
# The map tool, reading the game's fixed facts from its headers, accepts the castle's
# sources and remakes the shipped floor files byte for byte.
# Usage: map_tool.sh <repository root> <scratch folder>
set -euo pipefail
root=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
python3 "$root/tools/gen_maps.py" "$out"
for file in stage.csv stage2.csv enemy.csv enemy2.csv; do
  cmp "$out/$file" "$root/data/sound/$file" || {
    echo "the map tool makes another $file than the shipped one"
    exit 1
  }
done
