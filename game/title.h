// The title screen.
#pragma once

void LoadTitleImages();
void UpdateTitleScene();
void ResetTitleLogo();  // the picture at (0, 0) with no handle, before LoadTitleImages
