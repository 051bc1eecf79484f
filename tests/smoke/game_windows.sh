# The game's windows on an X display, for the scripts that play the built game with xdotool
# (sourced, not run).
#
# This xdotool cannot match names outside ASCII, so the question box is found among the
# shown top-level windows by reading each one's name (down to the third level: a window manager
# puts them in frames of its own); only the game window has a class.
readonly kCaption="ゾルメキア"   # both the question box and the game window
readonly kGameClass="zolmekia"  # only the game window has a class

game_window() { xdotool search --onlyvisible --class "^${kGameClass}\$" | head -n 1; }
question_box() {
  local games window
  games=$(xdotool search --class "^${kGameClass}\$" || true)
  for window in $(xdotool search --maxdepth 3 --onlyvisible '' 2>/dev/null || true); do
    grep -qx "$window" <<<"$games" && continue
    [[ "$(xdotool getwindowname "$window" 2>/dev/null)" == "$kCaption" ]] && { echo "$window"; return 0; }
  done
  return 1
}
