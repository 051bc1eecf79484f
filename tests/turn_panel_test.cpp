// The rounded frame and the turn panel, read back pixel by pixel.
#include "game/turn_panel.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/characters.h"
#include "kit/kit.h"
#include "tests/support/test_support.h"

namespace {

const Rgb kBackground = {10, 20, 30};
const Rgb kOuter = {128, 128, 128};
const Rgb kInner = {200, 200, 200};
const Rgb kGround = {225, 225, 225};
constexpr int kNoFont = 0;  // refused by the kit: the panel's pixels without the text

// Expected colours along a line of pixels: `count` pixels from `from`.
struct Band {
  int from, count;
  Rgb colour;
};

class PanelPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kit_.started());
    KitSetClearColour(kBackground.r, kBackground.g, kBackground.b);
    KitClearTarget(nullptr);
  }

  static void ExpectRow(int y, const std::vector<Band>& bands) {
    for (const Band& band : bands) {
      for (int x = band.from; x < band.from + band.count; ++x) {
        EXPECT_EQ(PixelAt(x, y), band.colour)
            << "(" << x << ", " << y << ") is " << ToString(PixelAt(x, y));
      }
    }
  }

  static void ExpectColumn(int x, const std::vector<Band>& bands) {
    for (const Band& band : bands) {
      for (int y = band.from; y < band.from + band.count; ++y) {
        EXPECT_EQ(PixelAt(x, y), band.colour)
            << "(" << x << ", " << y << ") is " << ToString(PixelAt(x, y));
      }
    }
  }

 private:
  HeadlessKit kit_;
};

TEST_F(PanelPixels, TurnPanelShowsTwoPixelBandsOnEverySide) {
  DrawTurnPanel(kNoFont);
  KitPresentFrame();
  for (int y : {4, 19, 33}) {
    ExpectRow(y, {{0, 2, kOuter},
                  {2, 2, kInner},
                  {4, 156, kGround},
                  {160, 2, kInner},
                  {162, 2, kOuter},
                  {164, 4, kBackground}});
  }
  for (int x : {4, 80, 159}) {
    ExpectColumn(x, {{0, 2, kOuter},
                     {2, 2, kInner},
                     {4, 30, kGround},
                     {34, 2, kInner},
                     {36, 2, kOuter},
                     {38, 4, kBackground}});
  }
}

TEST_F(PanelPixels, TurnPanelCornersAreRounded) {
  // Circles on (4, 4), (4, 34), (159, 4) and (159, 34): the outermost pixels stay
  // background, and a pixel that only the outer circle reaches is outer grey.
  struct Corner_Case {
    int outsideX, outsideY, insideX, insideY;
  };
  const Corner_Case corners[] = {
      {0, 0, 3, 2},       {1, 1, 2, 3},        // top left
      {163, 0, 160, 2},   {162, 1, 160, 3},    // top right: (160, 3) lies outside the inner
      {0, 37, 3, 36},     {1, 36, 2, 35},      // circle on x = 159, inside one on x = 160
      {163, 37, 160, 36}, {162, 36, 160, 35},  // bottom right
  };
  DrawTurnPanel(kNoFont);
  KitPresentFrame();
  for (const Corner_Case& c : corners) {
    EXPECT_EQ(PixelAt(c.outsideX, c.outsideY), kBackground) << c.outsideX << "," << c.outsideY;
    EXPECT_EQ(PixelAt(c.insideX, c.insideY), kOuter) << c.insideX << "," << c.insideY;
  }
}

TEST_F(PanelPixels, NarrowFrameEndsAtColumn160WhateverItsLeftEdge) {
  // The mini-game's frame: left 8, widths 6 and 3 (h 3 and 1), no ground over it.
  DrawRoundFrame(8, 12, 46, 6, 3, KitPackColour(kOuter.r, kOuter.g, kOuter.b),
                 KitPackColour(kInner.r, kInner.g, kInner.b));
  KitPresentFrame();
  ExpectRow(30, {{4, 1, kBackground},
                 {5, 2, kOuter},
                 {7, 2, kInner},
                 {9, 2, kOuter},
                 {11, 146, kBackground},
                 {157, 2, kOuter},
                 {159, 2, kInner},
                 {161, 2, kOuter},
                 {163, 2, kBackground}});
  ExpectColumn(80, {{8, 1, kBackground},
                    {9, 2, kOuter},
                    {11, 2, kInner},
                    {13, 2, kOuter},
                    {15, 28, kBackground},
                    {43, 2, kOuter},
                    {45, 2, kInner},
                    {47, 2, kOuter},
                    {49, 2, kBackground}});
}

TEST_F(PanelPixels, TurnCountIsDrawnInBlackOnTheGround) {
  Player.turns = 123456;  // more than five digits: shown whole
  DrawTurnPanel(KitCreateFont(nullptr, 28, 5, kKitFontAntialiased, -1, -1, 0, -1));
  int dark = 0;
  KitPresentFrame();
  for (int y = 4; y < 34; ++y) {
    for (int x = 4; x < 160; ++x) {
      const Rgb pixel = PixelAt(x, y);
      if (pixel.r < 100 && pixel.r == pixel.g && pixel.g == pixel.b) ++dark;
    }
  }
  EXPECT_GT(dark, 20);
}

// Each count shows as its own picture: the panel tells the score, whatever the number.
TEST_F(PanelPixels, EachTurnCountShowsDifferently) {
  const int font = KitCreateFont(nullptr, 28, 5, kKitFontAntialiased, -1, -1, 0, -1);
  const auto panelFor = [font](int turns) {
    Player.turns = turns;
    KitClearTarget(nullptr);
    DrawTurnPanel(font);
    KitPresentFrame();
    std::vector<Rgb> panel;
    for (int y = 4; y < 34; ++y) {
      for (int x = 4; x < 160; ++x) panel.push_back(PixelAt(x, y));
    }
    return panel;
  };
  const int counts[] = {0, 7, 70, 1234};
  std::vector<std::vector<Rgb>> panels;
  for (int turns : counts) panels.push_back(panelFor(turns));
  for (size_t i = 0; i < panels.size(); ++i) {
    for (size_t j = i + 1; j < panels.size(); ++j) {
      EXPECT_NE(panels[i], panels[j]) << counts[i] << " and " << counts[j] << " look alike";
    }
  }
  EXPECT_EQ(panelFor(7), panels[1]);
}

}  // namespace
