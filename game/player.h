// The ninja's and the king's images (their turn and drawing are Player_On_Stage's and
// Object_On_Stage's).
#pragma once

void LoadKingImage();     // start-up and every new game, after the tile images
void LoadPlayerImages();  // the ninja's four facings, after the king
