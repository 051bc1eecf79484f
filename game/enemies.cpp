// STUB: replaced by the module's real code.
#include "game/enemies.h"
#include "game/characters.h"

void Enemy_On_Stage::Move() {}
void Enemy_On_Stage::TurnClockwise() {}
void Enemy_On_Stage::TurnCounterClockwise() {}
void MoveEnemies() {}
bool IsPlayerSpotted() { return false; }
