// STUB: replaced by the module's real code.
#include "game/action_scene.h"

void UpdateActionScene() {}
