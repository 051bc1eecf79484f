// The screen fade and the how-to-play overlay, frame by frame.
#include <gtest/gtest.h>

#include "game/fade.h"
#include "game/frame_loop.h"

namespace {

struct Phase_At {
  int frame;  // frames after the one that takes the request
  int state;  // the phase after that frame's call
  int counter;
};

TEST(ScreenFadeLogic, PhasesRunFrameByFrameFromTheRequest) {
  int request = 1;
  // After frame N + k: phase 1 draws counters 0..21 in N+1..N+22, phase 2 counters 0..41
  // in N+23..N+64, phase 3 counters 0..21 in N+65..N+86, idle from N+87.
  const Phase_At expected[] = {
      {0, kFadeDarkening, 0}, {1, kFadeDarkening, 1},  {21, kFadeDarkening, 21},
      {22, kFadeHolding, 0},  {23, kFadeHolding, 1},   {63, kFadeHolding, 41},
      {64, kFadeClearing, 0}, {85, kFadeClearing, 21}, {86, kFadeIdle, 0},
      {87, kFadeIdle, 0},
  };
  int frame = 0;
  for (const Phase_At& at : expected) {
    for (; frame <= at.frame; ++frame) UpdateScreenFade(&request, 0);
    EXPECT_EQ(FadeState, at.state) << "after frame N+" << at.frame;
    EXPECT_EQ(FadeCounter, at.counter) << "after frame N+" << at.frame;
    EXPECT_EQ(request, 0);
  }
}

TEST(ScreenFadeLogic, RequestDuringARunningFadeIsTakenAtFrame87) {
  int request = 1;
  UpdateScreenFade(&request, 0);  // frame N takes the first request
  request = 1;                    // a second one arrives while the fade runs
  for (int frame = 1; frame <= 86; ++frame) {
    UpdateScreenFade(&request, 0);
    ASSERT_EQ(request, 1) << "frame N+" << frame;
  }
  EXPECT_EQ(FadeState, kFadeIdle);
  UpdateScreenFade(&request, 0);  // frame N+87
  EXPECT_EQ(request, 0);
  EXPECT_EQ(FadeState, kFadeDarkening);
  EXPECT_EQ(FadeCounter, 0);
}

TEST(ScreenFadeLogic, IdleWithoutRequestStaysIdle) {
  int request = 0;
  for (int frame = 0; frame < 5; ++frame) UpdateScreenFade(&request, 0);
  EXPECT_EQ(FadeState, kFadeIdle);
  EXPECT_EQ(request, 0);
}

// Runs the overlay for one frame and reports its phase afterwards.
int OverlayFrame(bool dismiss) {
  UpdateHowToPlay(dismiss);
  return HowToPlayState;
}

TEST(HowToPlayLogic, ShownUntilDismissedThenFadesOutAndClearsTheRequest) {
  HowToPlayRequest = 1;
  EXPECT_EQ(OverlayFrame(false), kHowToPlayFadingIn);  // frame N takes it
  for (int frame = 1; frame <= 21; ++frame) EXPECT_EQ(OverlayFrame(false), kHowToPlayFadingIn);
  EXPECT_EQ(OverlayFrame(false), kHowToPlayShown);  // N+22 ends the ramp
  for (int frame = 23; frame <= 30; ++frame) EXPECT_EQ(OverlayFrame(false), kHowToPlayShown);
  EXPECT_EQ(OverlayFrame(true), kHowToPlayFadingOut);
  EXPECT_EQ(HowToPlayCounter, 0);
  for (int frame = 1; frame <= 21; ++frame) {
    EXPECT_EQ(OverlayFrame(false), kHowToPlayFadingOut);
    EXPECT_EQ(HowToPlayRequest, 1) << "fade-out frame " << frame;
  }
  EXPECT_EQ(OverlayFrame(false), kHowToPlayIdle);  // the 22nd frame of fading out
  EXPECT_EQ(HowToPlayRequest, 0);
  EXPECT_EQ(OverlayFrame(true), kHowToPlayIdle);  // nothing left to take
}

TEST(HowToPlayLogic, ZHeldInTheFirstShownFrameEndsItAfterThatFrame) {
  HowToPlayRequest = 1;
  for (int frame = 0; frame <= 22; ++frame) OverlayFrame(true);  // held from the press
  EXPECT_EQ(HowToPlayState, kHowToPlayShown);
  EXPECT_EQ(OverlayFrame(true), kHowToPlayFadingOut);  // N+23, the single shown frame
}

TEST(HowToPlayLogic, DismissDuringTheFadeInIsIgnored) {
  HowToPlayRequest = 1;
  OverlayFrame(false);
  for (int frame = 1; frame <= 22; ++frame) OverlayFrame(frame % 2 == 0);  // Z tapped
  EXPECT_EQ(OverlayFrame(false), kHowToPlayShown);
  EXPECT_EQ(OverlayFrame(false), kHowToPlayShown);
  EXPECT_EQ(HowToPlayRequest, 1);
}

}  // namespace
