// STUB: replaced by the module's real code.
#include "game/turn_panel.h"

void DrawRoundFrame(int, int, int, int, int, KitColour, KitColour) {}
void DrawTurnPanel(int) {}
