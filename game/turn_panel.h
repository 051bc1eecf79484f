// The rounded frame of both panels, and the castle's turn panel.
#pragma once

#include "kit/kit.h"

void DrawRoundFrame(int left, int top, int bottom, int firstWidth, int secondWidth,
                    KitColour firstColour, KitColour secondColour);
void DrawTurnPanel(int font);
