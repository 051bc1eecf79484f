// The screen fade and the how-to-play overlay, drawn over every scene.
#pragma once

#include "kit/kit.h"

// Fade phases: FadeState.
constexpr int kFadeIdle = 0;
constexpr int kFadeDarkening = 1;
constexpr int kFadeHolding = 2;
constexpr int kFadeClearing = 3;

// Overlay phases: HowToPlayState.
constexpr int kHowToPlayIdle = 0;
constexpr int kHowToPlayFadingIn = 1;
constexpr int kHowToPlayShown = 2;
constexpr int kHowToPlayFadingOut = 3;

// What a drawing step returns: its ramp goes on, or it has drawn the ramp's last frame.
constexpr int kRampRunning = 0;
constexpr int kRampDone = -1;

extern int FadeState;         // the fade's phase
extern int FadeCounter;       // frames counted in the fade's phase, from 0
extern int HowToPlayState;    // the overlay's phase
extern int HowToPlayCounter;  // frames counted in the overlay's phase, from 0

// Called by the frame loop after the scene: takes *request when idle (clearing it)
// and draws the fade's current step over the scene.
void UpdateScreenFade(int* request, KitColour colour);
// Called by the frame loop after the fade: shows the how-to-play picture while
// HowToPlayRequest asks for it, until dismiss (Z held) is seen in the shown phase.
void UpdateHowToPlay(bool dismiss);

// One frame of a ramp at the alpha of its machine's counter, opaque again after.
// kRampRunning while the counter is at most 20, kRampDone once it has passed 20.
int DrawFadeIn(KitColour colour);   // the box darkening, by FadeCounter
int DrawFadeOut(KitColour colour);  // the box clearing, by FadeCounter
int DrawHowToPlayIn(int image);     // the picture appearing, by HowToPlayCounter
int DrawHowToPlayOut(int image);    // the picture vanishing, by HowToPlayCounter
