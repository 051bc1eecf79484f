#include "game/fade.h"

#include "game/handles.h"
#include "game/scene_switch.h"

int FadeState = kFadeIdle;
int FadeCounter = 0;
int HowToPlayState = kHowToPlayIdle;
int HowToPlayCounter = 0;

namespace {

constexpr int kFullAlpha = 255;
// A ramp climbs over 20 steps and draws one frame past its end: counters 0 to 21.
constexpr int kRampSteps = 20;
// The hold phase draws with the counter at 0 to 41: 42 frames of black.
constexpr int kHoldLastCount = 41;

// Rising 0, 12, 25 ... 255 and 267 for the frame past the end, which the kit clamps.
int RisingAlpha(int counter) { return counter * kFullAlpha / kRampSteps; }
// Falling 255, 243 ... 0 and -12 for the frame past the end, which the kit clamps.
int FallingAlpha(int counter) { return kFullAlpha - counter * kFullAlpha / kRampSteps; }

int RampResult(int counter) { return counter <= kRampSteps ? kRampRunning : kRampDone; }

void FillScreen(KitColour colour) {
  KitFillBox(0, 0, kScreenWidth, kScreenHeight, colour, kKitFilled);
}
void DrawPicture(int image) { KitDrawImage(0, 0, image, kKitSolid); }

// Both steps leave opaque mode on: the hold box and the shown picture draw in whatever
// mode is in force and must cover the screen.
int DrawBoxAt(int alpha, KitColour colour) {
  KitSetBlend(kKitBlendAlpha, alpha);
  FillScreen(colour);
  KitSetBlend(kKitBlendOpaque, alpha);
  return RampResult(FadeCounter);
}

int DrawPictureAt(int alpha, int image) {
  KitSetBlend(kKitBlendAlpha, alpha);
  DrawPicture(image);
  KitSetBlend(kKitBlendOpaque, alpha);
  return RampResult(HowToPlayCounter);
}

// Counts a ramp's frame, or moves on to the next phase once the ramp has ended.
// True when the phase has ended.
bool StepRamp(int result, int& counter, int& state, int nextState) {
  if (result == kRampRunning) {
    ++counter;
    return false;
  }
  counter = 0;
  state = nextState;
  return true;
}

void HoldFade(KitColour colour) {
  KitSetTint(kFullAlpha, kFullAlpha, kFullAlpha);
  FillScreen(colour);  // the blend mode is opaque here: every routine sets it back
  if (FadeCounter < kHoldLastCount) {
    ++FadeCounter;
  } else {
    FadeCounter = 0;
    FadeState = kFadeClearing;
  }
}

void ShowHowToPlay(bool dismiss) {
  KitSetTint(kFullAlpha, kFullAlpha, kFullAlpha);
  DrawPicture(HowToPlayImage);
  if (dismiss) {
    HowToPlayCounter = 0;
    HowToPlayState = kHowToPlayFadingOut;
  }
}

}  // namespace

int DrawFadeIn(KitColour colour) { return DrawBoxAt(RisingAlpha(FadeCounter), colour); }
int DrawFadeOut(KitColour colour) { return DrawBoxAt(FallingAlpha(FadeCounter), colour); }
int DrawHowToPlayIn(int image) { return DrawPictureAt(RisingAlpha(HowToPlayCounter), image); }
int DrawHowToPlayOut(int image) { return DrawPictureAt(FallingAlpha(HowToPlayCounter), image); }

void UpdateScreenFade(int* request, KitColour colour) {
  switch (FadeState) {
    case kFadeIdle:
      // A request made while a fade runs waits here for the fade's end.
      FadeState = (*request != 0) ? kFadeDarkening : kFadeIdle;
      *request = 0;
      break;
    case kFadeDarkening:
      StepRamp(DrawFadeIn(colour), FadeCounter, FadeState, kFadeHolding);
      break;
    case kFadeHolding:
      HoldFade(colour);
      break;
    case kFadeClearing:
      StepRamp(DrawFadeOut(colour), FadeCounter, FadeState, kFadeIdle);
      break;
    default:
      break;
  }
}

void UpdateHowToPlay(bool dismiss) {
  switch (HowToPlayState) {
    case kHowToPlayIdle:
      // The request stays set: the stage holds the ninja until the picture has gone.
      HowToPlayState = (HowToPlayRequest != 0) ? kHowToPlayFadingIn : kHowToPlayIdle;
      break;
    case kHowToPlayFadingIn:
      StepRamp(DrawHowToPlayIn(HowToPlayImage), HowToPlayCounter, HowToPlayState, kHowToPlayShown);
      break;
    case kHowToPlayShown:
      ShowHowToPlay(dismiss);
      break;
    case kHowToPlayFadingOut:
      if (StepRamp(DrawHowToPlayOut(HowToPlayImage), HowToPlayCounter, HowToPlayState,
                   kHowToPlayIdle)) {
        HowToPlayRequest = 0;  // only now may the stage let the ninja move
      }
      break;
    default:
      break;
  }
}
