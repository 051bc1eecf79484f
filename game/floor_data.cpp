// STUB: replaced by the module's real code.
#include "game/floor_data.h"

void LoadStageMap(int) {}
void LoadEnemyData(int) {}
void ChangeFloor(int) {}
