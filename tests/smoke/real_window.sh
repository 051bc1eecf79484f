#!/usr/bin/env bash
# Plays the built game in a real X11 window on a virtual display (Xvfb), driven by key
# presses as a player would: Esc answers the full-screen question (No), Z on the title
# brings the how-to-play picture, Z again closes it onto the stage, Esc ends the game.
# Screenshots of the title, the how-to-play picture and the stage must be real pictures
# (many colours, each unlike the one before), and the game must exit with code 0.
#
# Usage: real_window.sh <game executable> <data folder> [<folder for screenshots and log>]
set -Eeuo pipefail

game=$(realpath "$1")
data=$(realpath "$2")
out=$(realpath -m "${3:-real_window}")
mkdir -p "$out"
rm -f "$out"/*.png "$out"/game.log

readonly kMinColours=8             # a blank or cleared window has one or two
readonly kMinChangedPixels=30000   # of 307200: a tenth of the picture
readonly kKeyHold=0.3              # the game samples keys once a frame, slow frames included
readonly kSettleSeconds=2.5        # a scene change fades over well under a second
readonly kSteadyGap=0.5            # a picture unchanged this long has finished its fade
deadline=$((SECONDS + 80))

xvfb_pid=""
game_pid=""
scratch=$(mktemp -d)
cleanup() {
  [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
# Any other command that fails ends the test too; say which.
trap 'echo "real_window: FAILED at line $LINENO: $BASH_COMMAND" >&2' ERR

fail() {
  echo "real_window: FAILED: $*" >&2
  if [[ -s "$out/game.log" ]]; then
    echo "--- game output ---" >&2
    tail -n 40 "$out/game.log" >&2
  fi
  exit 1
}

# Polls the command every 0.1 s until it succeeds, for at most the given seconds, and
# prints what it printed that time (a window that is found is then used as it was found).
wait_for() {
  local seconds=$1 what=$2
  shift 2
  local until=$((SECONDS + seconds)) output
  ((until < deadline)) || until=$deadline
  until output=$("$@" 2>/dev/null); do
    ((SECONDS < until)) || fail "timed out waiting for $what"
    if [[ -n "$game_pid" ]] && ! kill -0 "$game_pid" 2>/dev/null; then fail "the game ended while waiting for $what"; fi
    sleep 0.1
  done
  [[ -z "$output" ]] || echo "$output"
}

press() {
  xdotool keydown "$1"
  sleep "$kKeyHold"
  xdotool keyup "$1"
}

source "$(dirname "$0")/game_windows.sh"  # game_window, question_box

shoot() { import -window "$window" "$out/$1.png"; }
colours() { identify -format '%k' "$out/$1.png"; }
changed_pixels() { compare -metric AE "$out/$1.png" "$out/$2.png" null: 2>&1 || true; }

# A picture worth the name: many colours, and not the one shown before it.
check_shot() {
  local name=$1 before=${2:-}
  local count
  count=$(colours "$name")
  ((count > kMinColours)) || fail "$name.png has only $count colours"
  if [[ -n "$before" ]]; then
    local changed
    changed=$(changed_pixels "$before" "$name")
    ((${changed%%.*} >= kMinChangedPixels)) || fail "$name.png differs from $before.png in only $changed pixels"
    echo "real_window: $name: $count colours, $changed pixels changed (at ${SECONDS} s)"
  else
    echo "real_window: $name: $count colours (at ${SECONDS} s)"
  fi
}

title_drawn() { shoot title && (($(colours title) > kMinColours)); }

# The window shows the same picture twice, a moment apart: its fade has ended, however
# slowly a loaded machine brings the frames (a Z pressed mid-fade is rightly ignored).
steady() {
  shoot "$1"
  sleep "$kSteadyGap"
  shoot "$1.again"
  local changed
  changed=$(changed_pixels "$1" "$1.again")
  ((${changed%%.*} == 0))
}
# Steady, and unlike the picture before it: the press was taken.
steady_after() {
  steady "$1" || return 1
  local changed
  changed=$(changed_pixels "$2" "$1")
  ((${changed%%.*} >= kMinChangedPixels))
}

# A display of its own: Xvfb writes the number it took once it accepts clients.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for 10 "Xvfb" test -s "$scratch/display"
export DISPLAY=":$(head -n 1 "$scratch/display")"

# Without a window manager X11 delivers keys to the focused window, so each window in turn
# is given the focus (no window manager means the game is never told it lost it).
cd "$data"
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}" \
  "$game" >"$out/game.log" 2>&1 &
game_pid=$!

box=$(wait_for 20 "the full-screen question" question_box)
echo "real_window: the question box is up (at ${SECONDS} s)"
xdotool windowfocus "$box"
press Escape
window=$(wait_for 20 "the game window" game_window)
question_box >/dev/null 2>&1 && fail "the question box is still open"
echo "real_window: the game window is up (at ${SECONDS} s)"
xdotool windowfocus "$window"
xdotool mousemove --window "$window" 320 240

wait_for 20 "the title" title_drawn
sleep "$kSettleSeconds"
shoot title
check_shot title

press z
wait_for 30 "the how-to-play picture" steady_after how_to_play title
check_shot how_to_play title

press z
wait_for 30 "the stage" steady_after stage how_to_play
check_shot stage how_to_play

press Escape
until=$((SECONDS + 15))
while kill -0 "$game_pid" 2>/dev/null; do
  ((SECONDS < until)) || fail "the game did not exit after Esc"
  sleep 0.1
done
status=0
wait "$game_pid" || status=$?
game_pid=""
((status == 0)) || fail "the game exited with code $status"
echo "real_window: passed in ${SECONDS} s; screenshots in $out"
