#!/usr/bin/env bash
# Every way the built game can be ended from outside is an orderly end, in a real X11
# session (Xvfb): SIGTERM, SIGINT and SIGHUP at any moment (while the start-up question is
# open, while a load-failure box is open (a copy of the data without the title picture),
# while the game runs with no box); SIGKILL with a box open; the window destroyed from
# outside (xdotool windowclose), also while a load-failure box is open and answered after;
# and the X server going away under the running game. Each time the game must end
# promptly, with the status it owes and without an abort, and leave no window and no
# process (the boxes are helper processes) behind.
#
# Usage: signals.sh <game executable> <data folder>
set -Eeuo pipefail

game=$(realpath "$1")
data=$(realpath "$2")

source "$(dirname "$(realpath "$0")")/game_windows.sh"  # kGameClass, game_window

readonly kEndSeconds=5  # generous: the game ends well within a second
# For the game's helpers and windows to go after it: a killed helper takes the process SDL's
# box forked with it, and a loaded machine may take seconds to tear down such a chain.
readonly kLeftSeconds=10

xvfb_pid=""
game_pid=""
scratch=$(mktemp -d)
cleanup() {
  [[ -n "$game_pid" ]] && kill -KILL -- "-$game_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'echo "signals: FAILED at line $LINENO: $BASH_COMMAND" >&2' ERR

fail() {
  echo "signals: FAILED: $*" >&2
  [[ -s "$scratch/game.log" ]] && tail -n 20 "$scratch/game.log" >&2
  [[ -s "$scratch/xvfb.log" ]] && tail -n 20 "$scratch/xvfb.log" >&2
  exit 1
}

# Polls the command every 0.1 s until it succeeds, for at most the given seconds.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  local until=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < until)) || fail "timed out waiting for $what"
    sleep 0.1
  done
}

# Shown top-level windows (xdotool lists the root window too).
top_windows() {
  local root
  root=$(($(xwininfo -root | awk '/Window id:/ {print $4}')))
  xdotool search --maxdepth 1 --onlyvisible '' 2>/dev/null | grep -vx "$root" || true
}
game_windows() { xdotool search --class "^${kGameClass}\$" 2>/dev/null || true; }
# A shown top-level window that is not the game's: a message box.
box_open() { [[ -n "$(comm -23 <(top_windows | sort) <(game_windows | sort))" ]]; }
game_window_open() { [[ -n "$(game_window 2>/dev/null)" ]]; }

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for 10 "Xvfb" test -s "$scratch/display"
export DISPLAY=":$(head -n 1 "$scratch/display")"

# A copy of the data whose title picture is missing: its loader shows a box.
cp -r "$data" "$scratch/no_title"
rm "$scratch/no_title/graph/title.png"

# Starts the game in the folder, in a process group of its own.
start_game() {
  (cd "$1" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}" exec setsid "$game") >"$scratch/game.log" 2>&1 &
  game_pid=$!
}

box_fell_back() { grep -q "no message box could be shown" "$scratch/game.log"; }
box_or_fallback() { box_open || box_fell_back; }

# Like wait_for, but gives up (false) when the game has ended meanwhile.
poll_for() {
  local seconds=$1
  shift
  local until=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < until)) && kill -0 "$game_pid" 2>/dev/null || return 1
    sleep 0.1
  done
}

# Presses the key on the open box.
press_on_box() {
  xdotool windowfocus --sync "$(comm -23 <(top_windows | sort) <(game_windows | sort) | head -n 1)"
  xdotool key "$1"
}
answer_question_no() { press_on_box Escape; }

# The moments the signal is sent at, each reached from a fresh start.
question_shown() { poll_for 20 box_or_fallback && ! box_fell_back; }
failure_box_shown() {
  question_shown && answer_question_no && poll_for 20 game_window_open && poll_for 20 box_open
}
running_without_box() {
  question_shown && answer_question_no && poll_for 20 game_window_open && sleep 1 && ! box_open
}

# Starts the game in the folder and brings it to the moment. A busy desktop can fail the
# game before any signal (its box not shown, the X connection refused): such a start is
# ended and made again, at most three times.
start_game_until() {
  local folder=$1 moment=$2 try
  for try in 1 2 3; do
    start_game "$folder"
    "$moment" && return 0
    echo "signals: $moment not reached ($(tail -n 1 "$scratch/game.log")); starting again"
    kill -KILL -- "-$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
  done
  fail "$moment not reached in three starts"
}

# The processes of the game's process group that still run (a killed box may stay a
# zombie until it is reaped, but it shows nothing).
live_processes_of() {
  ps -e -o pgid=,stat=,pid=,args= | awk -v group="$1" '$1 == group && $2 !~ /^Z/'
}

no_live_processes_of() { [[ -z "$(live_processes_of "$1")" ]]; }
not() { ! "$@"; }

display_alive() { xdpyinfo >/dev/null 2>&1; }

# Waits for the game to end and checks that it ended in order with one of the statuses,
# and that it left nothing behind.
check_ended() {
  local when=$1 expected=$2 started=$3 status=0 took
  local until=$((SECONDS + kEndSeconds))
  while kill -0 "$game_pid" 2>/dev/null; do
    ((SECONDS < until)) || fail "$when: the game still runs ${kEndSeconds} s later"
    sleep 0.05
  done
  took=$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')
  wait "$game_pid" 2>/dev/null || status=$?
  [[ " $expected " == *" $status "* ]] || fail "$when: the game ended with status $status, not $expected"
  ! grep -qE "terminate called|Aborted|AddressSanitizer|runtime error" "$scratch/game.log" ||
    fail "$when: the game did not end in order"
  # The X server closes the windows of a connection that ended; a loaded machine may take
  # a moment for that, but nothing may stay.
  wait_for "$kLeftSeconds" "$when: no process of the game left ($(live_processes_of "$game_pid"))" \
    no_live_processes_of "$game_pid"
  if display_alive; then
    wait_for "$kLeftSeconds" "$when: no box left on screen" not box_open
    wait_for "$kLeftSeconds" "$when: no game window left on screen" not game_window_open
  fi
  game_pid=""
  echo "signals: $when: ended in $took s with status $status, nothing left behind"
}

# Sends the signal. The game ends with the signal's number plus 128 (a shell's convention),
# or, running, may first close as its window's close button does (status 0).
end_with() {
  local signal=$1 when=$2 started=$EPOCHREALTIME
  local expected="$((128 + $(kill -l "$signal"))) ${3:-}"
  kill "-$signal" "$game_pid"
  check_ended "$when: SIG$signal" "$expected" "$started"
}

# The window destroyed from outside closes it, as its close button does: status 0.
close_from_outside() {
  local when=$1 started=$EPOCHREALTIME
  xdotool windowclose "$(game_window)"
  if [[ "${2:-}" == answer_box ]]; then
    sleep 0.5
    press_on_box Return
  fi
  check_ended "$when" 0 "$started"
}

for signal in TERM INT HUP; do
  start_game_until "$data" question_shown
  end_with "$signal" "start-up question open"
done

start_game_until "$scratch/no_title" failure_box_shown
end_with TERM "load-failure box open"
start_game_until "$scratch/no_title" failure_box_shown
end_with HUP "load-failure box open"

# Nothing is left even when the game cannot act on its end: the boxes die with it.
start_game_until "$data" question_shown
end_with KILL "start-up question open"
start_game_until "$scratch/no_title" failure_box_shown
end_with KILL "load-failure box open"

for signal in TERM HUP; do
  start_game_until "$data" running_without_box
  end_with "$signal" "game running" 0
done

start_game_until "$data" running_without_box
close_from_outside "game running: window closed from outside"
start_game_until "$scratch/no_title" failure_box_shown
close_from_outside "load-failure box open: window closed from outside, box answered" answer_box

# Last: the display goes away under the running game, which ends with status 1.
start_game_until "$data" running_without_box
started=$EPOCHREALTIME
kill -KILL "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""
check_ended "game running: X server gone" 1 "$started"
echo "signals: passed"
