// STUB: replaced by the module's real code.
#include "game/action_setup.h"

void InitAction() {}
