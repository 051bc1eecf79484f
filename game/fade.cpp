// STUB: replaced by the module's real code.
#include "game/fade.h"

void UpdateScreenFade(int*, KitColour) {}
void UpdateHowToPlay(bool) {}
