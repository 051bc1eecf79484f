// The kit's window and frame: start-up and restart, settings made before start-up, the
// pump with scripted closing, presenting with the debug text, and the screen-mode refusal.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/support/test_support.h"

namespace {

TEST(KitWindow, StartsAgainAfterShutDown) {
  KitTestEnableHeadless(true);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(KitStartUp(), 0);
    KitSetClearColour(0, 0, 255);
    KitClearTarget(nullptr);
    EXPECT_EQ(KitPumpMessages(), 0);
    EXPECT_EQ(KitPresentFrame(), 0);
    EXPECT_EQ(PixelAt(5, 5), (Rgb{0, 0, 255}));
    EXPECT_EQ(KitTestPresentedFrames(), 1);
    EXPECT_EQ(KitShutDown(), 0);
  }
  EXPECT_EQ(KitPumpMessages(), -1);  // nothing runs after shut-down
  EXPECT_EQ(KitPresentFrame(), -1);
}

TEST(KitWindow, SettingsBeforeStartUpAreApplied) {
  KitSetWindowed(0);
  KitSetWindowCaption("ゾルメキア");
  KitAllowWindowResize(1, 1);
  KitSetWindowScale(1.0, 0.0);
  EXPECT_EQ(KitSetWindowIcon(103), 0);
  EXPECT_EQ(KitSetLogOutput(0), 0);
  HeadlessKit kit;
  ASSERT_TRUE(kit.started());
  EXPECT_TRUE(KitTestIsFullscreen());
  EXPECT_EQ(KitTestWindowCaption(), "ゾルメキア");
  KitSetWindowed(1);
  EXPECT_FALSE(KitTestIsFullscreen());
}

TEST(KitWindow, ScreenModeRefusesOtherDepthsAndChangesNothing) {
  HeadlessKit kit;
  KitSetClearColour(9, 9, 9);
  KitClearTarget(nullptr);
  for (int bits : {0, 1, 15, 24, 64}) {
    SCOPED_TRACE(bits);
    EXPECT_EQ(KitSetScreenMode(640, 480, bits, 60), -1);
  }
  EXPECT_EQ(KitSetScreenMode(640, 480, 32, 60), 0);
  EXPECT_EQ(KitSetScreenMode(640, 480, 16, 60), 0);
  EXPECT_EQ(KitSetScreenMode(640, 480, 8, 60), 0);
  KitPresentFrame();
  EXPECT_EQ(PixelAt(639, 479), (Rgb{9, 9, 9}));  // the picture stays 640 x 480
  EXPECT_EQ(KitSelectTarget(kKitBackBuffer), 0);
}

TEST(KitWindow, ScriptedCloseEndsThePumpAtItsFrame) {
  KitTestScriptClose(2);
  HeadlessKit kit;
  EXPECT_EQ(KitPumpMessages(), 0);
  KitPresentFrame();
  EXPECT_EQ(KitPumpMessages(), 0);
  KitPresentFrame();
  EXPECT_EQ(KitPumpMessages(), -1);
  EXPECT_EQ(KitPumpMessages(), -1);  // stays closed
}

TEST(KitWindow, ScriptedKeysAndPadApplyAtThePumpAfterTheirFrame) {
  KitTestScriptKey(0, kKitKeyZ, true);
  KitTestScriptKey(2, kKitKeyZ, false);
  KitTestScriptPad(1, 0x81);
  KitTestScriptPad(3, 0);
  HeadlessKit kit;
  const int expectedZ[] = {1, 1, 0, 0};
  const int expectedPad[] = {0, 0x81, 0x81, 0};
  for (int frame = 0; frame < 4; ++frame) {
    SCOPED_TRACE(frame);
    EXPECT_EQ(KitPumpMessages(), 0);
    EXPECT_EQ(KitIsKeyDown(kKitKeyZ), expectedZ[frame]);
    EXPECT_EQ(KitReadPad(1), expectedPad[frame]);
    KitPresentFrame();
  }
}

TEST(KitWindow, DebugTextIsShownByTheNextPresentOnly) {
  HeadlessKit kit;
  KitSetClearColour(0, 0, 0);
  KitClearTarget(nullptr);
  KitDebugPrint("CheckStatePadに渡した値が不正です\n");
  KitDebugPrint("%d-%s", 42, "x");
  EXPECT_EQ(KitTestPendingDebugText(), "CheckStatePadに渡した値が不正です\n42-x");
  EXPECT_EQ(KitTestShownDebugText(), "");
  KitPresentFrame();
  EXPECT_EQ(KitTestShownDebugText(), "CheckStatePadに渡した値が不正です\n42-x");
  EXPECT_EQ(KitTestPendingDebugText(), "");
  EXPECT_EQ(PixelAt(4, 4), (Rgb{0, 0, 0}));  // drawn over the window, not into the back buffer
  KitPresentFrame();
  EXPECT_EQ(KitTestShownDebugText(), "");
}

TEST(KitWindow, PresentKeepsTheBackBufferForReadingBack) {
  HeadlessKit kit;
  KitFillBox(0, 0, 10, 10, KitPackColour(1, 2, 3), 1);
  KitPresentFrame();
  EXPECT_EQ(PixelAt(9, 9), (Rgb{1, 2, 3}));
  KitFillBox(10, 10, 20, 20, KitPackColour(4, 5, 6), 1);  // the next frame draws on over it
  KitPresentFrame();
  EXPECT_EQ(PixelAt(9, 9), (Rgb{1, 2, 3}));
  EXPECT_EQ(PixelAt(10, 10), (Rgb{4, 5, 6}));
}

Rgb windowPixel(int x, int y) {
  const std::uint32_t pixel = KitTestReadWindowPixel(x, y);
  return Rgb{static_cast<int>(pixel >> 16), static_cast<int>((pixel >> 8) & 0xFF),
             static_cast<int>(pixel & 0xFF)};
}

// A resized window shows the whole picture as large as fits, centred, with black bars.
TEST(KitWindow, ResizedWindowShowsThePictureLetterboxed) {
  struct Window_Case {
    int width, height;
    int x, y, w, h;  // where the picture lands
  };
  const Window_Case cases[] = {
      {1280, 960, 0, 0, 1280, 960},   // twice the size, no bars
      {1000, 500, 166, 0, 667, 500},  // wide: bars left and right
      {640, 960, 0, 240, 640, 480},   // tall: bars above and below
      {320, 480, 0, 120, 320, 240},   // smaller than the picture
  };
  const Rgb kRed = {255, 0, 0}, kBlack = {0, 0, 0};
  HeadlessKit kit;
  for (const Window_Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    KitTestResizeWindow(c.width, c.height);
    KitPumpMessages();
    KitFillBox(0, 0, 640, 480, KitPackColour(255, 0, 0), 1);
    KitPresentFrame();
    EXPECT_EQ(windowPixel(c.x, c.y), kRed);
    EXPECT_EQ(windowPixel(c.x + c.w - 1, c.y + c.h - 1), kRed);
    if (c.x > 0) {
      EXPECT_EQ(windowPixel(c.x - 1, c.y + c.h / 2), kBlack);
    }
    if (c.x + c.w < c.width) {
      EXPECT_EQ(windowPixel(c.x + c.w, c.y + c.h / 2), kBlack);
    }
    if (c.y > 0) {
      EXPECT_EQ(windowPixel(c.x + c.w / 2, c.y - 1), kBlack);
    }
    if (c.y + c.h < c.height) {
      EXPECT_EQ(windowPixel(c.x + c.w / 2, c.y + c.h), kBlack);
    }
  }
}

// The bars are not drawn again at every present: what is shown over the picture must stay
// off them, the debug text too, however long its line, and after it has gone.
TEST(KitWindow, DebugTextLeavesTheBarsBlack) {
  constexpr int kWidth = 1000, kHeight = 500;
  constexpr int kRightBar = 833;  // the picture: 667 x 500 from x = 166
  HeadlessKit kit;
  KitTestResizeWindow(kWidth, kHeight);
  KitPumpMessages();
  const auto barsAreBlack = [&] {
    for (int y = 0; y < 40; ++y) {
      for (int x = kRightBar; x < kWidth; ++x) {
        if (!(windowPixel(x, y) == Rgb{0, 0, 0})) return false;
      }
    }
    return true;
  };
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    KitFillBox(0, 0, 640, 480, KitPackColour(0, 0, 255), 1);
    if (frame == 1) KitDebugPrint("%s", std::string(120, 'W').c_str());  // past the right edge
    KitPresentFrame();
    EXPECT_TRUE(barsAreBlack());
  }
  EXPECT_EQ(windowPixel(kRightBar - 1, 100), (Rgb{0, 0, 255}));
}

}  // namespace
