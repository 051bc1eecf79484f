// STUB: replaced by the module's real code.
#include "game/enemies.h"
#include "game/characters.h"

int EnemyImages[16];
int ExclamationImage;
void Enemy_On_Stage::Draw() {}
void Enemy_On_Stage::DrawSight() {}
void LoadEnemyImages() {}
void DrawEnemies() {}
