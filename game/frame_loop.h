// Start-up, the frame loop, the game's reset and the result scene's input.
#pragma once

#include "game/handles.h"
#include "game/scene_switch.h"

// Puts the game into its starting state; start-up and the new-game scene share it.
void ResetGame();

// Start-up up to the frame loop: 0, or -1 when the kit cannot start.
int StartUpGame();
// One pass of the frame loop without the present: false when the loop must end
// (Esc down, which leaves the frame unpresented, or scene word 0).
bool RunFramePass();
// The result scene's input, run before DrawResult in every pass of scene 6.
void RunResultInput();
// The whole program: start-up, the loop, shut-down. The exit code.
int RunGame();
