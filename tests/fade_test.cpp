// The screen fade and the how-to-play overlay, frame by frame.
#include "game/fade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "game/frame_loop.h"
#include "kit/kit.h"
#include "tests/support/fixture_pictures.h"
#include "tests/support/test_support.h"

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

// ---- Pixels of the real frame pass on the headless kit ----

constexpr int kNoScene = 2;  // a scene word that runs nothing: the picture is the clear colour
constexpr int kGrey = 128;
constexpr Rgb kOverlayOrange = {220, 120, 0};

// The alpha that each drawn frame of a ramp asks for, after the kit's clamp.
constexpr int kRisingAlpha[22] = {0,   12,  25,  38,  51,  63,  76,  89,  102, 114, 127,
                                  140, 153, 165, 178, 191, 204, 216, 229, 242, 255, 255};
int FallingAlpha(int counter) { return 255 - kRisingAlpha[counter]; }

// A channel after a box of `boxValue` at `alpha` was blended over `under`.
int Blended(int boxValue, int under, int alpha) {
  return (boxValue * alpha + under * (255 - alpha) + 127) / 255;
}

void ExpectNear(int actual, int expected, int frame) {
  EXPECT_LE(std::abs(actual - expected), 2)
      << "frame N+" << frame << ": " << actual << " against " << expected;
}

class FadePixels : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kit_.started());
    KitSetClearColour(kGrey, kGrey, kGrey);
    KitSetColourKey(0, 255, 0);
    SceneState = kNoScene;
  }
  // One pass of the loop, as RunGame runs it, and the picture it presents. With
  // `probeBlendMode`, the pass must leave opaque mode on.
  Rgb RunFrame(bool probeBlendMode = false) {
    KitPumpMessages();
    EXPECT_TRUE(RunFramePass());
    if (probeBlendMode) {
      EXPECT_TRUE(PresentAndProbeOpaqueMode());
    } else {
      KitPresentFrame();
    }
    const Rgb centre = PixelAt(320, 240);
    // The box and the picture cover the whole screen (the picture's key square is top-left).
    EXPECT_EQ(PixelAt(639, 0), centre) << ToString(PixelAt(639, 0));
    EXPECT_EQ(PixelAt(0, 479), centre) << ToString(PixelAt(0, 479));
    return centre;
  }

  TempDataDir folder_;
  HeadlessKit kit_;
};

TEST_F(FadePixels, DarkensFromTheSecondFrameHoldsBlackAndClearsAgain) {
  FadeRequest = 1;  // taken by the pass of frame N
  std::vector<int> grey;
  for (int frame = 0; frame <= 90; ++frame) {
    if (frame == 30) FadeRequest = 1;  // a second request while the first fade runs
    grey.push_back(RunFrame(frame == 10 || frame == 70).r);
  }
  EXPECT_EQ(grey[0], kGrey);  // the frame that takes the request draws nothing
  EXPECT_EQ(grey[1], kGrey);  // the ramp starts at alpha 0
  EXPECT_LT(grey[2], kGrey);  // first visible darkening
  for (int frame = 1; frame <= 22; ++frame) {
    ExpectNear(grey[frame], Blended(0, kGrey, kRisingAlpha[frame - 1]), frame);
  }
  EXPECT_GT(grey[20], 0);
  for (int frame = 21; frame <= 64; ++frame) EXPECT_EQ(grey[frame], 0) << "frame N+" << frame;
  for (int frame = 65; frame <= 86; ++frame) {
    ExpectNear(grey[frame], Blended(0, kGrey, FallingAlpha(frame - 65)), frame);
  }
  EXPECT_GT(grey[66], 0);
  EXPECT_EQ(grey[85], kGrey);
  EXPECT_EQ(grey[86], kGrey);
  // The waiting request is taken in frame N+87, which draws nothing; its fade darkens from N+89.
  EXPECT_EQ(grey[87], kGrey);
  EXPECT_EQ(grey[88], kGrey);
  EXPECT_LT(grey[89], kGrey);
  EXPECT_EQ(FadeRequest, 0);
}

TEST_F(FadePixels, HowToPlayPictureLiesOverTheFadeBoxAndIgnoresTheKey) {
  ASSERT_TRUE(WriteKeyedPicture("graph/操作説明.png", 640, 480, kOverlayOrange, 40));
  HowToPlayImage = KitLoadImage("graph/操作説明.png", 0);
  ASSERT_GT(HowToPlayImage, 0);
  FadeRequest = 1;
  HowToPlayRequest = 1;
  std::vector<Rgb> seen;
  for (int frame = 0; frame <= 40; ++frame) seen.push_back(RunFrame(frame == 10));
  // Frame N+11: box and picture at alpha 127 each, the picture drawn last.
  const int alpha = kRisingAlpha[10];
  const int underPicture = Blended(0, kGrey, alpha);
  ExpectNear(seen[11].r, Blended(kOverlayOrange.r, underPicture, alpha), 11);
  ExpectNear(seen[11].g, Blended(kOverlayOrange.g, underPicture, alpha), 11);
  ExpectNear(seen[11].b, Blended(kOverlayOrange.b, underPicture, alpha), 11);
  // Fully shown over the fully black box, then shown over the hold.
  EXPECT_EQ(seen[21], kOverlayOrange);
  EXPECT_EQ(seen[22], kOverlayOrange);
  EXPECT_EQ(seen[40], kOverlayOrange);
  EXPECT_EQ(HowToPlayState, kHowToPlayShown);
  EXPECT_EQ(PixelAt(5, 5), kKeyGreen);  // drawn with transparency off
}

}  // namespace
