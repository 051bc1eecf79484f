// STUB: replaced by the module's real code.
#include "game/title.h"

void LoadTitleImages() {}
void UpdateTitleScene() {}
void ResetTitleLogo() {}
