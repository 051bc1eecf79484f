#!/usr/bin/env bash
# The real-window benchmark: the built game in an X11 window on a virtual display (Xvfb,
# no GPU), driven with xdotool as a player would, beside the floor program in the same run.
# For each state it prints the CPU taken (utime + stime from /proc/PID/stat over the
# measured seconds, in % of one core), the frames a second and the share of present
# intervals within 16.7 ± 2 ms (from the present times the kit writes when
# ZOL_PRESENT_LOG is set), and the peak resident memory so far (VmHWM).
#
# Start-up, at the end: the floor program's launch to its first present and the game's
# answer to the start-up question to its first present, five fresh starts each, taken in
# turn, and the medians; and when the title music's first sound reached the mixer.
#
# The run: the title; the castle at the starting zoom, standing; the whole castle walked to
# the exit (bench/castle_route.txt) and the result screen; a new game, and in it the castle
# walked back and forth at 32, 8 and 64 px a square; then an encounter. Then on a display
# of 1920 x 1080: the title and an encounter in full screen and in a 1280 x 960 window, each
# beside the floor program scaled the same way.
#
# Usage: real_window.sh <game executable> <floor program> <data folder>
# MEASURE_SECONDS (default 6) sets the length of each measurement; STARTUP_ONLY=1 runs
# only the start-up figures.
set -Eeuo pipefail

game=$(realpath "$1")
floor=$(realpath "$2")
data=$(realpath "$3")
here=$(dirname "$(realpath "$0")")
reference="$here/../docs/screenshots/result.png"
readonly kSeconds=${MEASURE_SECONDS:-6}
readonly kSettle=2.5  # a scene change fades over well under a second
readonly kTicks=$(getconf CLK_TCK)

scratch=$(mktemp -d)
xvfb_pid=""
large_xvfb_pid=""
pid=""
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  [[ -n "$large_xvfb_pid" ]] && kill "$large_xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'echo "real_window bench: FAILED at line $LINENO: $BASH_COMMAND" >&2' ERR

wait_for() {  # seconds command...: polls until the command succeeds, printing its output
  local until=$((SECONDS + $1)) output
  shift
  until output=$("$@" 2>/dev/null); do
    ((SECONDS < until)) || { echo "real_window bench: timed out: $*" >&2; exit 1; }
    sleep 0.05
  done
  [[ -z "$output" ]] || echo "$output"
}

press() {  # key [hold seconds]: one fresh press, then a pause as long as the hold
  xdotool keydown "$1"
  sleep "${2:-0.1}"
  xdotool keyup "$1"
  sleep "${2:-0.1}"
}
press_times() { local i; for ((i = 0; i < $2; ++i)); do press "$1"; done; }

cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
peak_kb() { awk '/^VmHWM/ {print $2}' "/proc/$pid/status"; }
log_lines() { wc -l <"$scratch/present.log"; }

# measure <state> [command run during the measurement, else a sleep]
measure() {
  local state=$1
  shift
  local ticks0 lines0 start ticks1 lines1 end
  ticks0=$(cpu_ticks); lines0=$(log_lines); start=$EPOCHREALTIME
  if (($#)); then "$@"; else sleep "$kSeconds"; fi
  ticks1=$(cpu_ticks); lines1=$(log_lines); end=$EPOCHREALTIME
  sed -n "$((lines0 + 1)),${lines1}p" "$scratch/present.log" |
    awk -v state="$state" -v ticks=$((ticks1 - ticks0)) -v hz="$kTicks" -v start="$start" \
      -v end="$end" -v peak="$(peak_kb)" '
      $1 == "frame" { if (n++) { d = ($2 - last) / 1e6; if (d >= 14.7 && d <= 18.7) good++ } last = $2 }
      END {
        seconds = end - start
        share = 0
        if (n > 1) share = 100 * good / (n - 1)
        printf "| %-28s | %5.1f %% | %5.1f | %5.1f %% | %4.0f MB |\n", state,
          100 * ticks / hz / seconds, (n - 1) / seconds, share, peak / 1024
      }'
}

walk() {  # right and left in turn, a step every quarter second, whole pairs only
  local pairs=$((kSeconds * 2))
  local i
  for ((i = 0; i < pairs; ++i)); do press Right 0.125; press Left 0.125; done
}

source "$here/../tests/smoke/game_windows.sh"  # game_window, question_box

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for 10 test -s "$scratch/display"
export DISPLAY=":$(head -n 1 "$scratch/display")"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# --- Start-up beside its floor -------------------------------------------------------------
readonly kStarts=5
startup_log="$scratch/startup.log"

# From the "start" moment of a present log to its first "frame", in ms.
first_present_ms() {
  awk '$1 == "start" { s = $2 } $1 == "frame" { printf "%.0f\n", ($2 - s) / 1e6; exit }' \
    "$startup_log"
}
# From the first "frame" to the title music's first sound ("music"), in ms; "-" without one.
music_after_frame_ms() {
  awk '$1 == "frame" && !f { f = $2 } $1 == "music" { m = $2 }
    END { if (m && f) printf "%.0f\n", (m - f) / 1e6; else print "-" }' "$startup_log"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

floor_start() {
  rm -f "$startup_log"
  "$floor" --first-present "$startup_log" >/dev/null 2>&1
  floor_starts+=("$(first_present_ms)")
}

# One fresh game, the question answered No; its figures, then it is ended.
game_start() {
  rm -f "$startup_log"
  (cd "$data" && ZOL_PRESENT_LOG="$startup_log" exec "$game") >/dev/null 2>&1 &
  pid=$!
  local box
  box=$(wait_for 20 question_box)
  xdotool windowfocus "$box"
  press Escape
  wait_for 20 grep -q '^frame' "$startup_log"
  sleep 1  # the music's first sound comes after the first frame
  game_starts+=("$(first_present_ms)")
  local music
  music=$(music_after_frame_ms)
  [[ "$music" == - ]] || music_starts+=("$music")
  kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""
}

# The floor and the game started in turn, so that both see the same machine.
startup_beside_floor() {
  floor_starts=() game_starts=() music_starts=()
  local i
  for ((i = 0; i < kStarts; ++i)); do floor_start; game_start; done
  local floor_median game_median
  floor_median=$(printf '%s\n' "${floor_starts[@]}" | median)
  game_median=$(printf '%s\n' "${game_starts[@]}" | median)
  echo
  echo "start-up, median of $kStarts fresh starts each:"
  echo "- floor program, launch to first present: ${floor_median} ms (${floor_starts[*]})"
  echo "- game, the answer to the first presented frame: ${game_median} ms (${game_starts[*]})," \
    "$(awk -v g="$game_median" -v f="$floor_median" 'BEGIN { printf "%.2f", g / f }') times the floor"
  if ((${#music_starts[@]})); then
    echo "- title music's first sound handed to the mixer, after the first frame (less than 0: before it):" \
      "$(printf '%s\n' "${music_starts[@]}" | median) ms (${music_starts[*]})"
  fi
}
# --- end of start-up ------------------------------------------------------------------------
if [[ "${STARTUP_ONLY:-0}" == 1 ]]; then
  startup_beside_floor
  exit 0
fi

echo "| state (real window, Xvfb 1024x768x24) | CPU, % of one core | frames a second | intervals 16.7 ± 2 ms | peak memory |"
echo "|---|---|---|---|---|"

# The floor: one static picture, nothing else.
"$floor" "$scratch/present.log" >/dev/null 2>&1 &
pid=$!
wait_for 10 test -s "$scratch/present.log"
sleep 1
measure "floor program"
kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""

# The game from data/, the question answered No.
cd "$data"
ZOL_PRESENT_LOG="$scratch/present.log" "$game" >"$scratch/game.log" 2>&1 &
pid=$!
box=$(wait_for 20 question_box)
xdotool windowfocus "$box"
press Escape
window=$(wait_for 20 game_window)
xdotool windowfocus "$window"
xdotool mousemove --window "$window" 320 240
wait_for 20 grep -q '^frame' "$scratch/present.log"
sleep "$kSettle"
measure "title"

into_castle() {
  press z 0.3  # the how-to-play picture over the castle
  sleep "$kSettle"
  press z 0.5  # held: put away
  sleep "$kSettle"
}

# The way to the exit as the route file gives it, from a fresh game with no turn taken.
walk_to_exit() {
  local word
  for word in $(grep -v '^#' "$here/castle_route.txt"); do
    if [[ "$word" == pause ]]; then sleep "$kSettle"; else press "$word"; fi
  done
  sleep "$kSettle"
}

# The result screen's banner, compared with the README's picture of it.
shows_result() {
  import -window "$window" "$scratch/shown.png"
  local differ
  differ=$(compare -metric AE -fuzz 2% "$scratch/shown.png[640x200+0+0]" "$reference[640x200+0+0]" \
    null: 2>&1 || true)
  ((${differ%%.*} < 1000))
}

into_castle
measure "castle, 32 px, standing"
walk_to_exit
if shows_result; then
  measure "result"
else
  echo "| result                       | not reached: the route no longer fits the floors |"
fi
press z 0.3  # a new game
sleep "$kSettle"
into_castle
measure "castle, 32 px, walking" walk
press_times s 24
sleep 1
measure "castle, 8 px, standing"
measure "castle, 8 px, walking" walk
press_times a 56
sleep 1
measure "castle, 64 px, standing"
measure "castle, 64 px, walking" walk

# Into the turning guard's sight on the corridor below the storehouse, then Z cuts the
# alarm short. From the castle's start, or where walking right and left began.
into_encounter() {
  press Right 0.15
  press_times Down 5
  press_times Right 8
  press z 0.3
  sleep 4
}
into_encounter
measure "encounter"
echo
echo "peak memory of the run (VmHWM): $(($(peak_kb) / 1024)) MB"

kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""
startup_beside_floor

# Full screen and a large window: a display of 1920 x 1080, the floor program scaled as the
# game scales its picture, then the title and the encounter; in full screen (the question
# answered Yes), then in a window resized to 1280 x 960. Each game figure is followed by how
# many times the floor's it is.
readonly kLargeScreen=1920x1080
readonly kLargeWindow=(1280 960)

stop_program() { kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""; }
cpu_of() { awk -F'|' '{print $3 + 0}' <<<"$1"; }
floor_cpu=0
measure_floor() {  # state, the floor program's window ("full" or a size)
  "$floor" "$scratch/present.log" "$2" >/dev/null 2>&1 &
  pid=$!
  wait_for 10 test -s "$scratch/present.log"
  sleep 1
  local row
  row=$(measure "$1")
  stop_program
  echo "$row"
  floor_cpu=$(cpu_of "$row")
  : >"$scratch/present.log"
}
measure_against_floor() {  # state
  local row
  row=$(measure "$1")
  echo "$row"
  awk -v game="$(cpu_of "$row")" -v floor="$floor_cpu" \
    'BEGIN { if (floor > 0) printf "| %-28s | %.2f times the floor |\n", "", game / floor }'
}
start_game() {  # the key that answers the question: the game from data/, its first frame shown
  ZOL_PRESENT_LOG="$scratch/present.log" "$game" >"$scratch/game.log" 2>&1 &
  pid=$!
  box=$(wait_for 20 question_box)
  xdotool windowfocus "$box"
  press "$1"
  window=$(wait_for 20 game_window)
  xdotool windowfocus "$window"
  wait_for 20 grep -q '^frame' "$scratch/present.log"
}
title_and_encounter() {  # how the window is described
  sleep "$kSettle"
  measure_against_floor "title, $1"
  into_castle
  into_encounter
  measure_against_floor "encounter, $1"
  stop_program
  : >"$scratch/present.log"
}

: >"$scratch/present.log"
Xvfb -displayfd 3 -screen 0 "${kLargeScreen}x24" -nolisten tcp 3>"$scratch/large_display" \
  >"$scratch/large_xvfb.log" 2>&1 &
large_xvfb_pid=$!
wait_for 10 test -s "$scratch/large_display"
export DISPLAY=":$(head -n 1 "$scratch/large_display")"
echo
echo "| state (real window, Xvfb ${kLargeScreen}x24) | CPU, % of one core | frames a second | intervals 16.7 ± 2 ms | peak memory |"
echo "|---|---|---|---|---|"
measure_floor "floor program, full screen" full
start_game Return
title_and_encounter "full screen"
measure_floor "floor program, ${kLargeWindow[0]} x ${kLargeWindow[1]}" "${kLargeWindow[0]}x${kLargeWindow[1]}"
start_game Escape
xdotool windowmove --sync "$window" 0 0
xdotool windowsize --sync "$window" "${kLargeWindow[@]}"
title_and_encounter "${kLargeWindow[0]} x ${kLargeWindow[1]} window"
