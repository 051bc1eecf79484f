// The action mini-game's picture, read back from the headless kit's frame.
#include "game/action_draw.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/action_setup.h"
#include "game/frame_loop.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/action_test_world.h"
#include "tests/support/fixture_pictures.h"
#include "tests/support/test_support.h"

namespace {

// The clear colour SetUp installs, so any pixel the frame leaves undrawn reads back as this value.
constexpr Rgb kBackground = {0, 0, 64};
constexpr Rgb kBlack = {0, 0, 0};
constexpr Rgb kOuterGrey = {128, 128, 128};
constexpr Rgb kInnerGrey = {200, 200, 200};
constexpr Rgb kPanel = {248, 238, 228};
constexpr Rgb kRed = {255, 0, 0};
constexpr Rgb kYellow = {255, 255, 0};
constexpr Rgb kBlue = {0, 0, 255};

// Each test runs on a started headless kit held in kit_. SetUp fails the test at once if the kit
// did not start, and makes kBackground the clear colour that DrawFrame clears to.
class ActionDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kit_.started());
    KitSetClearColour(kBackground.r, kBackground.g, kBackground.b);
  }

  // One whole frame: cleared first, so no earlier frame's pixels survive, then drawn and
  // presented. Tests read pixels only after this.
  void DrawFrame() {
    KitClearTarget(nullptr);
    DrawAction();
    KitPresentFrame();
  }

  // A null face gives the kit's default face. A handle of 0 or -1 fails the test, so later colour
  // counts never run without text. Tests that skip this draw the panel with no font at all.
  void CreatePanelFonts() {
    Fonts[kFontPanel] = KitCreateFont(nullptr, 28, 5, kKitFontAntialiased, -1, -1, 0, -1);
    Fonts[kFontBanner] = KitCreateFont(nullptr, 50, 5, kKitFontAntialiased, -1, -1, 0, -1);
    ASSERT_GT(Fonts[kFontPanel], 0);
    ASSERT_GT(Fonts[kFontBanner], 0);
  }

  HeadlessKit kit_;
};

// Pixels of a screen area, row by row.
std::vector<Rgb> Area(int x1, int y1, int x2, int y2) {
  // The area is half-open: x2 and y2 are left out. For example, Area(400, 30, 640, 80) holds 240 x
  // 50 = 12000 pixels.
  std::vector<Rgb> pixels;
  for (int y = y1; y < y2; ++y) {
    for (int x = x1; x < x2; ++x) pixels.push_back(PixelAt(x, y));
  }
  return pixels;
}

int CountColour(const std::vector<Rgb>& pixels, const Rgb& colour) {
  int count = 0;
  // Only exact matches count, so the tests ask only whether a colour appears at all or not at all.
  for (const Rgb& pixel : pixels) count += (pixel == colour) ? 1 : 0;
  return count;
}

struct Pixel_Case {
  int x, y;
  Rgb colour;
};

// The frame is six pixels thick on every side: two outer grey, two inner grey, two outer grey. It
// spans x 5 to 162 and y 9 to 48, and the panel fills x 11 to 156 and y 15 to 42.
TEST_F(ActionDraw, StatusPanelAndItsFrameToThePixel) {
  DrawFrame();  // no font and no image: the panel's box and frame alone
  const Pixel_Case cases[] = {
      // Across the middle row, left to right.
      {4, 30, kBackground},
      {5, 30, kOuterGrey},
      {6, 30, kOuterGrey},
      {7, 30, kInnerGrey},
      {8, 30, kInnerGrey},
      {9, 30, kOuterGrey},
      {10, 30, kOuterGrey},
      {11, 30, kPanel},
      {100, 30, kPanel},
      {156, 30, kPanel},
      {157, 30, kOuterGrey},
      {158, 30, kOuterGrey},
      {159, 30, kInnerGrey},
      {160, 30, kInnerGrey},
      {161, 30, kOuterGrey},
      {162, 30, kOuterGrey},
      {163, 30, kBackground},
      // Down the column x = 100, top to bottom.
      {100, 8, kBackground},
      {100, 9, kOuterGrey},
      {100, 10, kOuterGrey},
      {100, 11, kInnerGrey},
      {100, 12, kInnerGrey},
      {100, 13, kOuterGrey},
      {100, 14, kOuterGrey},
      {100, 15, kPanel},
      {100, 42, kPanel},
      {100, 43, kOuterGrey},
      {100, 44, kOuterGrey},
      {100, 45, kInnerGrey},
      {100, 46, kInnerGrey},
      {100, 47, kOuterGrey},
      {100, 48, kOuterGrey},
      {100, 49, kBackground},
  };
  // A failure prints the coordinates and the colour actually found there.
  for (const Pixel_Case& c : cases) {
    EXPECT_EQ(PixelAt(c.x, c.y), c.colour)
        << c.x << "," << c.y << ": " << ToString(PixelAt(c.x, c.y));
  }
}

struct Time_Colour_Case {
  int actionTime;
  Rgb colour;
};

// In the end test's reckoning of seconds left (30 - ActionTime / 60), 1259 still shows 10 and is
// blue, while 1260 shows 9 and turns yellow. From 1800 on, red is used. A negative time such as
// -60 stays blue.
TEST_F(ActionDraw, TimeTextColours) {
  CreatePanelFonts();
  const Time_Colour_Case cases[] = {
      {0, kBlue},   {1259, kBlue}, {1260, kYellow}, {1799, kYellow},
      {1800, kRed}, {1900, kRed},  {-60, kBlue},
  };
  // Each case checks all three colours, so exactly one of them may appear in the time area.
  const Rgb all[] = {kRed, kYellow, kBlue};
  for (const Time_Colour_Case& c : cases) {
    ActionTime = c.actionTime;
    DrawFrame();
    const std::vector<Rgb> text = Area(400, 30, 640, 80);
    for (const Rgb& colour : all) {
      if (colour == c.colour) {
        EXPECT_GT(CountColour(text, colour), 0) << c.actionTime << " " << ToString(colour);
      } else {
        EXPECT_EQ(CountColour(text, colour), 0) << c.actionTime << " " << ToString(colour);
      }
    }
  }
}

// The time text of one ActionTime, as pixels.
std::vector<Rgb> TimeText(int actionTime) {
  // This repeats DrawFrame's steps as a free function, because it is not a fixture member, and
  // returns only the time area.
  ActionTime = actionTime;
  KitClearTarget(nullptr);
  DrawAction();
  KitPresentFrame();
  return Area(400, 30, 640, 80);
}

// Equal pictures stand for equal numbers. -119 / 60 truncates to -1, giving 31, and 1900 is drawn
// like 1800.
TEST_F(ActionDraw, TimeTextTruncatesTowardZeroAndNeverShowsANegativeNumber) {
  CreatePanelFonts();
  EXPECT_EQ(TimeText(-59), TimeText(0));      // 30
  EXPECT_NE(TimeText(-60), TimeText(0));      // 31
  EXPECT_EQ(TimeText(-60), TimeText(-119));   // 31
  EXPECT_EQ(TimeText(1900), TimeText(1800));  // the fixed red zero
  EXPECT_EQ(TimeText(1740), TimeText(1799));  // 1
}

// The blue area x 40 to 159, y 15 to 45 lies mostly inside the panel. The red banner must appear
// for 5 only, so 6 shows none either.
TEST_F(ActionDraw, SushiCountInBlueAndTheBannerOnlyAtExactlyFive) {
  CreatePanelFonts();
  for (int count : {0, 4, 5, 6}) {
    // Each pass sets the count itself, so nothing carries over from the previous pass.
    SushiCount = count;
    DrawFrame();
    EXPECT_GT(CountColour(Area(40, 15, 160, 46), kBlue), 0) << count;
    const int banner = CountColour(Area(250, 200, 640, 280), kRed);
    if (count == 5) {
      EXPECT_GT(banner, 0);
    } else {
      EXPECT_EQ(banner, 0) << count;
    }
  }
}

TEST_F(ActionDraw, PlatformsTruncateAfterTheScroll) {
  // Edges are truncated after the scroll is subtracted: 100 - 0.5 - 50 = 49.5 becomes 49, and
  // 149.5 becomes 149, which is left out. Vertically the box covers 292 to 307, eight either side
  // of 300. The moving block's 600.5 - 0.5 = 600 gives 580 to 619.
  FixedBlocks[0] = ActiveBlock(100, 300, 50);
  MovingBlocks[19] = ActiveBlock(600.5, 400, 20);
  FixedBlocks[1] = ActiveBlock(300, 200, 50);
  FixedBlocks[1].Active = false;
  ScrollX = 0.5;
  DrawFrame();
  const Pixel_Case cases[] = {
      {48, 300, kBackground},  {49, 300, kBlack},  {148, 300, kBlack}, {149, 300, kBackground},
      {100, 291, kBackground}, {100, 292, kBlack}, {100, 307, kBlack}, {100, 308, kBackground},
      {579, 400, kBackground}, {580, 400, kBlack}, {619, 400, kBlack}, {620, 400, kBackground},
      {300, 200, kBackground},  // inactive
  };
  for (const Pixel_Case& c : cases) {
    EXPECT_EQ(PixelAt(c.x, c.y), c.colour) << c.x << "," << c.y;
  }
}

TEST_F(ActionDraw, OnlyALandedBombShowsItsBlast) {
  // The fifth argument is the vertical speed; zero marks a landed bomb. With the scroll of 100,
  // bomb 0 appears at (200, 200). Its black disc of radius 7 reaches 205 and 195 but not 210.
  Bombs[0] = ActiveObject(300, 200, 7, 0, 0);
  Bombs[1] = ActiveObject(500, 200, 7, 0, 3);   // still falling
  Bombs[2] = ActiveObject(400, 300, 30, 0, 0);  // gone
  Bombs[2].Active = false;
  ScrollX = 100;
  DrawFrame();
  EXPECT_EQ(PixelAt(200, 200), kBlack);
  EXPECT_EQ(PixelAt(205, 200), kBlack);
  EXPECT_EQ(PixelAt(200, 195), kBlack);
  EXPECT_EQ(PixelAt(210, 200), kBackground);
  EXPECT_EQ(PixelAt(400, 200), kBackground);
  EXPECT_EQ(PixelAt(300, 300), kBackground);
}

// Two-colour pictures made from the headless frame itself, saved as PNG files.
void SaveFrameAs(const TempDataDir& dir, const char* relativePath) {
  // The whole presented frame becomes the PNG, so the picture is exactly what was drawn into the
  // target beforehand.
  KitPresentFrame();
  ASSERT_TRUE(KitTestSaveFramePng((dir.path() + "/" + relativePath).c_str()));
}

// A stripe at 200 to 209 that shows at 20 to 29 under ScrollX 180 means the wallpaper moves one
// pixel per unit of scroll. The ninja at X 500 lands at 500 - 180 = 320 on screen.
TEST_F(ActionDraw, WallpaperScrollsAndTheNinjaShowsTheTileOfItsFacing) {
  TempDataDir dir;
  // The ninja's picture: left tile red, right tile blue, in the top-left 64 x 32.
  KitClearTarget(nullptr);
  KitFillBox(0, 0, 32, 32, KitPackColour(255, 0, 0), 1);
  KitFillBox(32, 0, 64, 32, KitPackColour(0, 0, 255), 1);
  SaveFrameAs(dir, "graph/ninja_pyonpyon.png");
  // The wallpaper: a yellow stripe at x 200 to 209 on a dark background.
  KitClearTarget(nullptr);
  KitFillBox(200, 0, 210, 480, KitPackColour(255, 255, 0), 1);
  SaveFrameAs(dir, "graph/ぴょんぴょん壁紙.png");
  // Both pictures are written to the data folder before InitAction runs.
  InitAction();
  ClearActionWorld();  // no platforms

  ActionPlayer.X = 500;
  ActionPlayer.Y = 200;
  ScrollX = 180;
  DrawFrame();
  EXPECT_EQ(PixelAt(19, 300), kBackground);
  EXPECT_EQ(PixelAt(20, 300), kYellow);
  EXPECT_EQ(PixelAt(29, 300), kYellow);
  EXPECT_EQ(PixelAt(30, 300), kBackground);
  // Scale 2: a 64 x 64 square centred on (320, 200).
  EXPECT_EQ(PixelAt(320, 200), kBlue);
  // At scale 2 the 32 x 32 tile covers x 288 to 351. The checks stay a few pixels inside it, and
  // 284 and 356 lie outside.
  EXPECT_EQ(PixelAt(291, 171), kBlue);
  EXPECT_EQ(PixelAt(348, 228), kBlue);
  EXPECT_EQ(PixelAt(284, 200), kBackground);
  EXPECT_EQ(PixelAt(356, 200), kBackground);

  // The ninja now faces left, so the left tile (red) should show where the right tile (blue) was.
  ActionPlayer.Facing = kActionFacingLeft;
  DrawFrame();
  EXPECT_EQ(PixelAt(320, 200), kRed);
}

// Every picture of the mini-game's objects: its own image, one and a half times its size,
// centred on the object; and what lies over what.
TEST_F(ActionDraw, EveryObjectShowsItsPictureAtItsScaleInItsLayer) {
  TempDataDir dir;
  struct Object_Picture {
    const char* path;
    Action_Object* group;
    Rgb colour;
  };
  const Object_Picture pictures[] = {
      {"graph/寿司.png", Sushi, {250, 120, 0}},
      {"graph/タイマー.png", TimeItems, {0, 200, 200}},
      {"graph/スリケン.png", Shuriken, {120, 0, 160}},
      {"graph/クナイダート.png", Kunai, {160, 160, 40}},
      {"graph/ボム.png", Bombs, {90, 90, 90}},
  };
  constexpr int kSide = 16;  // drawn 24 x 24: 12 pixels left and above the centre, 11 after
  for (const Object_Picture& picture : pictures) {
    // Each object picture is a plain 16 x 16 square of its own colour, so any pixel of that colour
    // comes from that object.
    ASSERT_TRUE(WriteKeyedPicture(picture.path, kSide, kSide, picture.colour, 0));
  }
  ASSERT_TRUE(WriteTwoColourPicture("graph/ninja_pyonpyon.png", 64, 32, kRed, kBlue));
  InitAction();
  ClearActionWorld();  // no platforms, the ninja at the start, no scroll

  // Centres 100 apart (60, 160, ..., 460) keep the 24-pixel pictures from overlapping.
  int x = 60;
  for (const Object_Picture& picture : pictures) {
    picture.group[0] = ActiveObject(x, 200, 5, 0, 1);  // a bomb still falling shows no blast
    x += 100;
  }
  DrawFrame();
  x = 60;
  for (const Object_Picture& picture : pictures) {
    SCOPED_TRACE(picture.path);
    EXPECT_EQ(PixelAt(x, 200), picture.colour);
    EXPECT_EQ(PixelAt(x - 12, 188), picture.colour);
    EXPECT_EQ(PixelAt(x + 11, 211), picture.colour);
    EXPECT_EQ(PixelAt(x - 13, 200), kBackground);
    EXPECT_EQ(PixelAt(x + 12, 200), kBackground);
    EXPECT_EQ(PixelAt(x, 187), kBackground);
    EXPECT_EQ(PixelAt(x, 212), kBackground);
    x += 100;
  }

  // Each object over the ninja, the platforms over the objects, the panel over everything.
  ClearActionWorld();
  for (const Object_Picture& picture : pictures) {
    SCOPED_TRACE(picture.path);
    picture.group[0] = ActiveObject(ActionPlayer.X, ActionPlayer.Y, 5, 0, 1);
    picture.group[1] = ActiveObject(300, 100, 5, 0, 1);
    picture.group[2] = ActiveObject(120, 30, 5, 0, 1);
    FixedBlocks[0] = ActiveBlock(300, 100, 20);
    DrawFrame();
    EXPECT_EQ(PixelAt(static_cast<int>(ActionPlayer.X), static_cast<int>(ActionPlayer.Y)),
              picture.colour);
    EXPECT_EQ(PixelAt(300, 100), kBlack);
    EXPECT_EQ(PixelAt(120, 30), kPanel);
    // The group's slots are freed so the next group draws alone. FixedBlocks[0] is simply set
    // again on each pass.
    for (int slot = 0; slot < 3; ++slot) picture.group[slot].Active = false;
  }
}

}  // namespace
