// A headless run from start-up through the title's press to the stage, with the
// how-to-play picture shown and dismissed, frame by frame.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/characters.h"
#include "game/fade.h"
#include "game/frame_loop.h"
#include "game/stage.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/support/fixture_pictures.h"
#include "tests/support/test_support.h"

namespace {

constexpr Rgb kTitleBlue = {0, 0, 200};
constexpr Rgb kPromptRed = {200, 0, 0};
constexpr Rgb kOverlayOrange = {220, 120, 0};
constexpr int kPromptX = 300, kPromptY = 400;
constexpr int kPressFrame = 5;  // P: the title's first frames show the prompt

int Blended(int over, int under, int alpha) {
  return (over * alpha + under * (255 - alpha) + 127) / 255;
}

bool Near(const Rgb& actual, const Rgb& expected) {
  return std::abs(actual.r - expected.r) <= 2 && std::abs(actual.g - expected.g) <= 2 &&
         std::abs(actual.b - expected.b) <= 2;
}

Rgb OverTitle(int alpha) {
  return {Blended(kOverlayOrange.r, kTitleBlue.r, alpha),
          Blended(kOverlayOrange.g, kTitleBlue.g, alpha),
          Blended(kOverlayOrange.b, kTitleBlue.b, alpha)};
}

class TitleToStage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteKeyedPicture("graph/title.png", 640, 480, kTitleBlue, 40));
    ASSERT_TRUE(WriteKeyedPicture("graph/gamestart.png", 180, 60, kPromptRed, 10));
    ASSERT_TRUE(WriteKeyedPicture("graph/操作説明.png", 640, 480, kOverlayOrange, 40));
    KitTestEnableHeadless(true);
    KitTestSetRandomSeed(1);
    KitTestSetMessageBoxAnswer(kKitIdNo);  // a window; the other missing files are only reported
    ASSERT_EQ(StartUpGame(), 0);
    started_ = true;
  }
  void TearDown() override {
    if (started_) KitShutDown();
  }
  // One frame as RunGame runs it, and the centre of the picture it presents.
  Rgb RunFrame() {
    EXPECT_EQ(KitPumpMessages(), 0);
    EXPECT_TRUE(RunFramePass());
    KitPresentFrame();
    const Rgb centre = PixelAt(320, 240);
    ++frame_;
    return centre;
  }
  // Runs frames until the next one to run is P + after.
  void RunUntilAfterPress(int after) {
    while (frame_ < kPressFrame + after) RunFrame();
  }
  int frame_ = 0;  // the frame that runs next
  bool started_ = false;
  TempDataDir folder_;
};

TEST_F(TitleToStage, ZHeldFromThePressShowsThePictureForOneFrame) {
  RunUntilAfterPress(0);
  KitTestSetKey(kKitKeyZ, true);      // held from here on
  EXPECT_EQ(RunFrame(), kTitleBlue);  // P: no prompt, no picture yet
  EXPECT_EQ(PixelAt(kPromptX, kPromptY), kTitleBlue);
  EXPECT_EQ(RunFrame(), kTitleBlue);             // P+1: the picture at alpha 0
  EXPECT_TRUE(Near(RunFrame(), OverTitle(12)));  // P+2
  RunUntilAfterPress(18);
  EXPECT_EQ(SceneState, kSceneTitle);
  EXPECT_TRUE(Near(RunFrame(), OverTitle(216)));  // P+18: the title's last frame
  EXPECT_EQ(SceneState, kSceneStage);
  const Rgb firstStageFrame = RunFrame();  // P+19: the stage under alpha 229
  EXPECT_FALSE(Near(firstStageFrame, OverTitle(229))) << ToString(firstStageFrame);
  EXPECT_FALSE(RunFrame() == kOverlayOrange);  // P+20: alpha 242
  EXPECT_EQ(RunFrame(), kOverlayOrange);       // P+21: fully shown from here
  EXPECT_EQ(RunFrame(), kOverlayOrange);       // P+22
  EXPECT_EQ(HowToPlayState, kHowToPlayShown);
  EXPECT_EQ(RunFrame(), kOverlayOrange);  // P+23: the one shown frame
  EXPECT_EQ(HowToPlayState, kHowToPlayFadingOut);
  EXPECT_EQ(RunFrame(), kOverlayOrange);  // P+24: fading out from 255
  RunUntilAfterPress(44);
  EXPECT_EQ(HowToPlayRequest, 1);
  const Rgb clearOfPicture = RunFrame();  // P+44: alpha 0
  EXPECT_EQ(HowToPlayRequest, 1);
  EXPECT_EQ(RunFrame(), clearOfPicture);  // P+45: -12 drawn as 0
  EXPECT_EQ(HowToPlayRequest, 0);
  EXPECT_EQ(HowToPlayState, kHowToPlayIdle);
  EXPECT_FALSE(Near(clearOfPicture, kOverlayOrange));
  EXPECT_FALSE(Near(clearOfPicture, kTitleBlue));
  EXPECT_EQ(FadeState, kFadeIdle);  // the title asked for no fade
}

TEST_F(TitleToStage, PictureHoldsTheNinjaUntilItHasFadedOut) {
  Stage.Map[kPlayerStartX][kPlayerStartY + 1] = kSquareFloor;  // a square to step down to
  RunUntilAfterPress(0);
  KitTestSetKey(kKitKeyZ, true);
  RunFrame();  // P
  KitTestSetKey(kKitKeyZ, false);
  RunUntilAfterPress(20);
  KitTestSetKey(kKitKeyZ, true);  // pressed during the fade-in
  RunFrame();
  KitTestSetKey(kKitKeyZ, false);
  RunUntilAfterPress(30);
  EXPECT_EQ(HowToPlayState, kHowToPlayShown);  // the press was not taken

  RunUntilAfterPress(85);            // the stage's lock is 0 from P+79
  KitTestSetKey(kKitKeyDown, true);  // a step, refused under the picture
  EXPECT_EQ(RunFrame(), kOverlayOrange);
  KitTestSetKey(kKitKeyDown, false);
  EXPECT_EQ(Player.y, kPlayerStartY);

  RunUntilAfterPress(90);
  KitTestSetKey(kKitKeyZ, true);          // dismissed at P+90
  EXPECT_EQ(RunFrame(), kOverlayOrange);  // still drawn fully in that frame
  KitTestSetKey(kKitKeyZ, false);
  EXPECT_EQ(HowToPlayState, kHowToPlayFadingOut);

  RunUntilAfterPress(100);
  KitTestSetKey(kKitKeyDown, true);  // during the fade-out: still held
  RunFrame();
  KitTestSetKey(kKitKeyDown, false);
  EXPECT_EQ(Player.y, kPlayerStartY);

  RunUntilAfterPress(112);
  EXPECT_EQ(HowToPlayRequest, 1);
  RunFrame();  // P+112: the fade-out's last frame
  EXPECT_EQ(HowToPlayRequest, 0);
  KitTestSetKey(kKitKeyDown, true);  // now the ninja steps
  RunFrame();
  EXPECT_EQ(Player.y, kPlayerStartY + 1);
}

}  // namespace
