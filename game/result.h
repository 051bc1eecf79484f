// The result screen.
#pragma once

void LoadResultImages();
void DrawResult();
