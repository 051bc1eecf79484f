// Drawing of the action mini-game.
#pragma once

// One picture of the mini-game from its current state: wallpaper, ninja, objects,
// platforms, the status panel and the texts. The action scene calls it every frame.
void DrawAction();
