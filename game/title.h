// The title screen: the title picture and its pulsing start prompt.
#pragma once

// The title picture, drawn with its top-left pixel at (x, y).
struct Title_Logo {
  int x;
  int y;
  int image;  // "graph/title.png"
};

// The start prompt and its pulse, which lives for the whole run.
struct Press_Start_Prompt {
  int image;      // "graph/gamestart.png"
  int amount;     // how far faded out: 0 to 258 in steps of 6
  int direction;  // kPromptFadingOut while the amount grows, kPromptFadingIn while it shrinks
  int x;
  int y;
};

constexpr int kPromptFadingOut = 0;
constexpr int kPromptFadingIn = 1;

// The prompt as a run starts: no handle yet, fully shown and about to fade, under the picture.
constexpr Press_Start_Prompt kStartingPrompt = {0, 0, kPromptFadingOut, 230, 370};

extern Title_Logo TitleLogo;
extern Press_Start_Prompt PressStartPrompt;

// Called by ResetGame, after ResetTitleLogo: loads the picture, then the prompt.
void LoadTitleImages();
// Called by the frame loop in every pass of the title scene: input, then drawing.
void UpdateTitleScene();
// Called by UpdateTitleScene while input is open: one step of the pulse, then the prompt.
void DrawPressStart();
// Called by ResetGame: the picture at (0, 0) with no handle, before LoadTitleImages.
void ResetTitleLogo();
