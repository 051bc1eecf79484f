// One frame of the action mini-game: the frame's order, the ninja and the platforms.
#pragma once

#include "game/action_setup.h"

// One frame; the action scene calls it while ActionEnded is 0, after refreshing the input.
void UpdateAction();

// The steps of the frame that concern the ninja and the platforms, in frame order.
void StepActionPlayer();  // run, jump, gravity, move, world bounds and ground
void LandActionPlayer();  // landing on platforms, dropping through with Down
void MoveMovingBlocks();  // slots 0 to 3 of MovingBlocks slide and turn
void ScrollActionView();  // ScrollX follows the ninja within 0 to 680

// Whether the point x with the bottom edge `bottom` stands in the block's band, bounds
// included; worked in single precision. The ninja and the bombs land by it.
bool BlockBandHolds(const Action_Block& block, double x, double bottom);
