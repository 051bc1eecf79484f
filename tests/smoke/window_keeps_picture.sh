#!/usr/bin/env bash
# The game's window shows the game at all times, also while the game stands still in the
# background. The built game runs on Xvfb (with the window manager named, or none) and is put
# in the background by a window of another program over its top-left corner. Then, with no
# frame of the game advancing:
#   - that window closes: the corner shows the game's picture again, not the window's ghost;
#   - the game's window is resized to 1280 x 1000: the same picture at twice the size,
#     letterboxed between black bars 20 pixels high;
#   - the game's window is unmapped and mapped again: the same picture, not a black window.
# Then the game gets the focus back, goes on, and ends with code 0 on Esc.
#
# Usage: window_keeps_picture.sh <game executable> <data folder> <window manager or "none">
set -Eeuo pipefail

game=$(realpath "$1")
data=$(realpath "$2")
manager=$3

source "$(dirname "$(realpath "$0")")/game_windows.sh"  # game_window, question_box

readonly kWaitSeconds=10     # for anything the game or the display does in well under one
readonly kQuietSeconds=0.5   # the title presents every frame: this long without one is a stop
readonly kCoverSize=300x200  # the other program's window, over the game window's corner
readonly kCoverOffset=20
readonly kCornerPixels=60000
readonly kLargeWidth=1280    # the game window resized: the picture at twice its size
readonly kLargeHeight=1000
readonly kBar=20             # (1000 - 960) / 2 rows of black above and below it
deadline=$((SECONDS + 80))

xvfb_pid=""
manager_pid=""
game_pid=""
others=()  # other programs' windows
scratch=$(mktemp -d)
cleanup() {
  local pid
  for pid in "${others[@]}" "$game_pid" "$manager_pid" "$xvfb_pid"; do
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  [[ -n "${KEEP_SCRATCH:-}" ]] || rm -rf "$scratch"
}
trap cleanup EXIT
trap 'echo "window_keeps_picture: FAILED at line $LINENO: $BASH_COMMAND" >&2' ERR

say() { echo "window_keeps_picture ($manager): $* (at ${SECONDS} s)"; }
fail() {
  echo "window_keeps_picture ($manager): FAILED: $*" >&2
  [[ -s "$scratch/game.log" ]] && tail -n 20 "$scratch/game.log" >&2
  exit 1
}

# Polls the command every 0.1 s until it succeeds, for at most kWaitSeconds, and prints what
# it printed that time.
wait_for() {
  local what=$1
  shift
  local until=$((SECONDS + kWaitSeconds)) output
  ((until < deadline)) || until=$deadline
  until output=$("$@" 2>/dev/null); do
    ((SECONDS < until)) || fail "timed out waiting for $what"
    if [[ -n "$game_pid" ]] && ! kill -0 "$game_pid" 2>/dev/null; then fail "the game ended while waiting for $what"; fi
    sleep 0.1
  done
  [[ -z "$output" ]] || echo "$output"
}

# show_window name geometry colour: another program's window in a plain colour, 300 x 200;
# its process is the last of `others`.
show_window() {
  display -title "$1" -geometry "$2" -size "$kCoverSize" "xc:$3" >/dev/null 2>&1 &
  others+=($!)
}
named() { xdotool search --onlyvisible --name "^$1\$"; }
give_focus() {
  if [[ "$manager" == none ]]; then xdotool windowfocus --sync "$1"; else xdotool windowactivate --sync "$1"; fi
}

frames() { grep -c '^frame' "$scratch/present.log" || true; }
# The game presents no frame for kQuietSeconds.
standing_still() {
  local before
  before=$(frames)
  sleep "$kQuietSeconds"
  (($(frames) == before))
}
going_on() { (($(frames) > $1)); }

shoot() { import -window "$window" "$scratch/$1.png"; }
# Pixels of two pictures (or parts of them) that differ at all.
differing() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
press() {  # held over a few frames: the game reads keys once a frame
  xdotool keydown "$1"
  sleep 0.3
  xdotool keyup "$1"
}
same() { local count; count=$(differing "$1" "$2"); ((${count%%.*} == 0)); }
size_of() { identify -format '%wx%h' "$1"; }

Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for "Xvfb" test -s "$scratch/display"
export DISPLAY=":$(head -n 1 "$scratch/display")"

managed() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
# The window manager gives no window the focus on its own: the script decides who has it.
if [[ "$manager" == openbox ]]; then
  cat >"$scratch/openbox.xml" <<'EOF'
<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>no</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
</openbox_config>
EOF
  openbox --sm-disable --config-file "$scratch/openbox.xml" >"$scratch/openbox.log" 2>&1 &
  manager_pid=$!
  wait_for "the window manager" managed
elif [[ "$manager" != none ]]; then
  fail "unknown window manager $manager"
fi

cd "$data"
ZOL_PRESENT_LOG="$scratch/present.log" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
  ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}" "$game" >"$scratch/game.log" 2>&1 &
game_pid=$!
box=$(wait_for "the full-screen question" question_box)
give_focus "$box"
press Escape
window=$(wait_for "the game window" game_window)
give_focus "$window"
wait_for "the title" going_on 10
say "the title is up"

# The title's top-left part is a still picture; only the prompt below pulses.
readonly kCorner="${kCoverSize}+${kCoverOffset}+${kCoverOffset}"
shoot focused
convert "$scratch/focused.png" -crop "$kCorner" +repage "$scratch/corner.png"

# The focus to another program's window away from the game's, and then a third window over
# the game window's corner (a window manager hands the focus back to the game when a focused
# window over it closes: this one never has it).
show_window elsewhere +1300+1000 blue  # clear of the game window, resized or not
elsewhere=$(wait_for "the other window" named elsewhere)
give_focus "$elsewhere"
wait_for "the game to stand still" standing_still
still=$(frames)
say "the game stands still in the background"
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y: the game window on the screen
show_window cover "+$((X + kCoverOffset))+$((Y + kCoverOffset))" red
cover_pid=${others[-1]}
covered() {  # most of the corner hidden
  shoot covered && convert "$scratch/covered.png" -crop "$kCorner" +repage "$scratch/covered_corner.png" &&
    (($(differing "$scratch/covered_corner.png" "$scratch/corner.png") > kCornerPixels / 2))
}
wait_for "the other window over the corner" covered

# Closing the other window exposes the corner.
kill "$cover_pid"
corner_again() {
  shoot exposed &&
    convert "$scratch/exposed.png" -crop "$kCorner" +repage "$scratch/exposed_corner.png" &&
    same "$scratch/exposed_corner.png" "$scratch/corner.png"
}
wait_for "the uncovered corner to show the game again" corner_again
say "the uncovered corner shows the game again"
shoot still  # the whole last picture, as the game left it

# Resized: the last picture at twice its size between black bars (moved first so that the
# whole window lies on the screen, where it can be read back).
xdotool windowmove --sync "$window" 0 0
xdotool windowsize "$window" "$kLargeWidth" "$kLargeHeight"
convert -size "${kLargeWidth}x${kBar}" xc:black "$scratch/bar.png"
letterboxed() {
  local name=$1
  shoot "$name" && [[ "$(size_of "$scratch/$name.png")" == "${kLargeWidth}x${kLargeHeight}" ]] || return 1
  convert "$scratch/$name.png" -crop "${kLargeWidth}x$((kLargeHeight - 2 * kBar))+0+${kBar}" +repage \
    -sample 50% "$scratch/${name}_picture.png"
  convert "$scratch/$name.png" -crop "${kLargeWidth}x${kBar}+0+0" +repage "$scratch/${name}_top.png"
  convert "$scratch/$name.png" -crop "${kLargeWidth}x${kBar}+0+$((kLargeHeight - kBar))" +repage \
    "$scratch/${name}_bottom.png"
  same "$scratch/${name}_picture.png" "$scratch/still.png" &&
    same "$scratch/${name}_top.png" "$scratch/bar.png" &&
    same "$scratch/${name}_bottom.png" "$scratch/bar.png"
}
wait_for "the resized window to show the picture letterboxed" letterboxed resized
say "the resized window shows the picture letterboxed"

# Unmapped and mapped again.
xdotool windowunmap --sync "$window"
xdotool windowmap --sync "$window"
wait_for "the mapped window to show the picture again" letterboxed mapped
say "the window mapped again shows the picture"

(($(frames) == still)) || fail "$(($(frames) - still)) frames went on while the game was in the background"

# The focus back: the game goes on, and Esc ends it.
give_focus "$window"
wait_for "the game to go on" going_on "$still"
press Escape
until=$((SECONDS + kWaitSeconds))
while kill -0 "$game_pid" 2>/dev/null; do
  ((SECONDS < until)) || fail "the game did not exit after Esc"
  sleep 0.1
done
status=0
wait "$game_pid" || status=$?
game_pid=""
((status == 0)) || fail "the game exited with code $status"
say "passed"
