// How an image loader reports a file it could not load.
#pragma once

// A message box with the text, an empty caption and an OK button; the game goes on.
void ShowLoadFailure(const char* message);
