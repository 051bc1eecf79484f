// STUB: replaced by the module's real code.
#include "game/player.h"
#include "game/characters.h"

void Object_On_Stage::Draw() {}
void Object_On_Stage::Move() {}
void Player_On_Stage::Draw() {}
void Player_On_Stage::Move() {}
void Player_On_Stage::TryMove(int, int) {}
void LoadKingImage() {}
void LoadPlayerImages() {}
