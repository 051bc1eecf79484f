#!/usr/bin/env bash
# Regenerates the shipped game data under data/ from the sources in tools/:
# pictures from tools/art/, the castle from tools/maps/, sound from tools/music/.
# Installs the generator's Debian packages when they are missing (run as root or
# with sudo). The game itself needs none of them.
#   bash tools/regenerate.sh            everything
#   bash tools/regenerate.sh graph      only the pictures (also: maps, sound)
set -euo pipefail
cd "$(dirname "$0")"

packages=(python3 python3-pil python3-numpy fonts-ipafont-gothic vorbis-tools lame)
missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
if ((${#missing[@]} > 0)); then
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  echo "regenerate: installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Debian's python3 carries the packages above, whatever python3 comes first on PATH.
python=/usr/bin/python3
parts=("${@:-graph maps sound}")
for part in ${parts[*]}; do
  case "$part" in
    graph) "$python" gen_graph.py ../data/graph ;;
    maps) "$python" gen_maps.py ../data/sound ;;
    sound) "$python" gen_sound.py ../data ;;
    *) echo "regenerate: unknown part '$part' (graph, maps, sound)" >&2; exit 2 ;;
  esac
done
