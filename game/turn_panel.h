// The rounded frame of both panels, and the castle's turn panel.
#pragma once

#include "kit/kit.h"

// Two passes of four bars and four corner circles on the centre lines left, top, bottom
// and x = 160; the second, narrower pass runs along the middle of the first.
void DrawRoundFrame(int left, int top, int bottom, int firstWidth, int secondWidth,
                    KitColour firstColour, KitColour secondColour);
void DrawTurnPanel(int font);  // the framed turn count, last of every stage frame
