// The screen fade and the how-to-play overlay, drawn over every scene.
#pragma once

#include "kit/kit.h"

void UpdateScreenFade(int* request, KitColour colour);
void UpdateHowToPlay(bool dismiss);
