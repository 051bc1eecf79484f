// STUB: replaced by the module's real code.
#include "game/stage_scene.h"

void UpdateStageScene() {}
