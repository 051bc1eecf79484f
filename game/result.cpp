// STUB: replaced by the module's real code.
#include "game/result.h"

void LoadResultImages() {}
void DrawResult() {}
