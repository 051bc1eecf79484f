#!/usr/bin/env bash
# The built game's own renderer probe on a real X11 display (Xvfb, whose OpenGL is Mesa's
# llvmpipe): run in its private role it names a software rasteriser, the name that makes
# the kit take the software renderer. Run by anything but its parent, it ends at once.
#
# Usage: renderer_probe.sh <game executable>
set -Eeuo pipefail

game=$(realpath "$1")
readonly kRole=(--zolmekia-helper renderer-probe)

xvfb_pid=""
scratch=$(mktemp -d)
cleanup() {
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "renderer_probe: FAILED: $*" >&2
  exit 1
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s "$scratch/display" ]] && break
  sleep 0.1
done
[[ -s "$scratch/display" ]] || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$scratch/display")" SDL_VIDEODRIVER=x11
export ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}"

# This shell is the probe's parent, as the game is.
"$game" "${kRole[@]}" "$BASHPID" >"$scratch/answer" || fail "the probe failed ($?)"
answer=$(cat "$scratch/answer")
[[ "$answer" == *llvmpipe* ]] || fail "the probe answered '$answer', not Xvfb's llvmpipe"
echo "renderer_probe: the probe names '$answer'"

status=0
"$game" "${kRole[@]}" 1 >"$scratch/answer" || status=$?
[[ $status -ne 0 && ! -s "$scratch/answer" ]] ||
  fail "a probe whose parent is not the game ran (status $status, '$(cat "$scratch/answer")')"
echo "renderer_probe: passed"
