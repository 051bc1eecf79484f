// The ninja's and the king's images (their turn and drawing are Player_On_Stage's and Object_On_Stage's).
#pragma once

void LoadKingImage();
void LoadPlayerImages();
