// Castle stages set up in memory for the stage's tests.
#pragma once

#include "game/characters.h"

void FillMap(int code);  // every square of Stage.Map
void ClearEnemies();     // every slot back to its starting values (absent)
// Puts an enemy into a slot, active unless another state is given.
Enemy_On_Stage& PlaceEnemy(int slot, int x, int y, int kind, int dir, int state = kEnemyActive);
