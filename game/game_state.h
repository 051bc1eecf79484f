// Every global record of the game put back as a fresh process has it.
#pragma once

// The stage record, the figures, the mini-game's world, the transition words, the fade,
// the title, the hold counters and the pad bindings, and every handle table back to "never
// loaded". Unlike ResetGame (a new game in a running process) it forgets everything; the
// game itself never needs it. Tests call it before each case, so that a program running
// many cases in one process starts each of them as a fresh run would.
void ResetGameState();
// Its part for the action mini-game: every object and platform out of play, the counters at
// zero, the ninja at his start. Tests empty the world with it between cases of a table.
void ResetActionWorld();
