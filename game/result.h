// The result screen: wallpaper, result picture, the line of success and the turn total.
#pragma once

extern int ResultWallpaper;  // "graph/wallpaper.png", a handle of its own apart from the stage's
extern int ResultPicture;    // "graph/リザルト.png"

// Called once by start-up: the wallpaper, then the result picture.
void LoadResultImages();
// Called by the frame loop in every pass of the result scene, after its input. Draws only.
void DrawResult();
