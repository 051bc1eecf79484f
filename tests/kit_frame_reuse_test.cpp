// The kit holds a frame's drawing back to the present and draws only what changed since the
// last frame: an unchanged frame is not drawn again, and a frame that begins like the last
// one starts from a kept picture of that beginning. Whatever it skips, every presented
// picture must be the one its own draw calls make.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/support/test_support.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr Rgb kRed = {200, 0, 0};
constexpr Rgb kGreen = {0, 200, 0};
constexpr int kAdded = 40;  // what an added grey box puts on each channel

struct Spot {
  int x, y;
};
constexpr Spot kLeftSpot = {100, 100};
constexpr Spot kRightSpot = {500, 300};

class KitFrameReuse : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(kit_.started()); }

  // A frame as the game draws one: the whole target cleared, a background over all of it,
  // then boxes added over it at the given spots.
  static void DrawFrame(Rgb background, std::initializer_list<Spot> added) {
    KitSetClearColour(50, 50, 50);
    KitClearTarget(nullptr);
    KitFillBox(0, 0, kWidth, kHeight, KitPackColour(background.r, background.g, background.b),
               kKitFilled);
    for (const Spot& spot : added) AddGrey(spot);
    KitPresentFrame();
  }
  static void AddGrey(const Spot& spot) {
    KitSetBlend(kKitBlendAdd, 255);
    KitFillBox(spot.x, spot.y, spot.x + 10, spot.y + 10, KitPackColour(kAdded, kAdded, kAdded),
               kKitFilled);
    KitSetBlend(kKitBlendOpaque, 255);
  }
  static Rgb Lit(Rgb colour, int times = 1) {
    return {colour.r + times * kAdded, colour.g + times * kAdded, colour.b + times * kAdded};
  }
  static Rgb At(const Spot& spot) { return PixelAt(spot.x + 5, spot.y + 5); }

  HeadlessKit kit_;
};

TEST_F(KitFrameReuse, EachPresentShowsItsOwnCallsWhateverTheLastFrameWas) {
  struct Step {
    const char* what;
    Rgb background;
    std::initializer_list<Spot> added;
  };
  const Step steps[] = {
      {"first frame", kRed, {kLeftSpot}},
      {"the same again", kRed, {kLeftSpot}},
      {"the box moves over the same background", kRed, {kRightSpot}},
      {"and back", kRed, {kLeftSpot}},
      {"two boxes", kRed, {kLeftSpot, kRightSpot}},
      {"the background changes", kGreen, {kRightSpot}},
      {"nothing added", kGreen, {}},
      {"the first frame again", kRed, {kLeftSpot}},
  };
  for (const Step& step : steps) {
    DrawFrame(step.background, step.added);
    for (const Spot& spot : {kLeftSpot, kRightSpot}) {
      bool added = false;
      for (const Spot& lit : step.added) added = added || (lit.x == spot.x && lit.y == spot.y);
      EXPECT_EQ(At(spot), added ? Lit(step.background) : step.background)
          << step.what << ", at " << spot.x << ", " << spot.y;
    }
    EXPECT_EQ(PixelAt(320, 240), step.background) << step.what;
  }
}

// A frame that does not clear the target draws over what the last one left, so even the
// same calls again must be drawn again.
TEST_F(KitFrameReuse, FramesThatDoNotClearBuildOnTheLastPicture) {
  constexpr Rgb kDarkRed = {100, 0, 0};
  DrawFrame(kDarkRed, {});
  for (int frame = 1; frame <= 3; ++frame) {
    AddGrey(kLeftSpot);
    KitPresentFrame();
    EXPECT_EQ(At(kLeftSpot), Lit(kDarkRed, frame)) << "frame " << frame;
  }
}

// Tests read what the player sees: the presented picture, whatever the next frame has
// drawn so far. A read in the middle of a frame sees that frame so far and draws nothing
// into the target, so the frame is still presented as a whole afterwards.
TEST_F(KitFrameReuse, ReadingShowsThePresentedPictureAndMidFrameTheFrameSoFar) {
  constexpr Rgb kDarkRed = {100, 0, 0};
  DrawFrame(kDarkRed, {});
  KitSetClearColour(50, 50, 50);
  KitClearTarget(nullptr);
  KitFillBox(0, 0, kWidth, kHeight, KitPackColour(kDarkRed.r, kDarkRed.g, kDarkRed.b), kKitFilled);
  AddGrey(kLeftSpot);
  EXPECT_EQ(At(kLeftSpot), kDarkRed);  // not presented yet
  const std::uint32_t soFar = KitTestReadPixelMidFrame(kLeftSpot.x + 5, kLeftSpot.y + 5);
  EXPECT_EQ(soFar, 140u << 16 | 40u << 8 | 40u);
  EXPECT_EQ(At(kLeftSpot), kDarkRed);  // the read drew nothing into the target
  AddGrey(kLeftSpot);
  KitPresentFrame();
  EXPECT_EQ(At(kLeftSpot), Lit(kDarkRed, 2));
  EXPECT_EQ(KitTestReadPixel(kWidth, 0), 0u);  // off the picture
}

// The text cache may let a line go while the frame that drew it is still held back.
TEST_F(KitFrameReuse, TextDrawnBeforeTheCacheLetsItGoIsStillShown) {
  const int font = KitCreateFont(nullptr, 28, 5, kKitFontAntialiased, -1, -1, 0, -1);
  ASSERT_GT(font, 0);
  KitSetClearColour(0, 0, 0);
  KitClearTarget(nullptr);
  KitDrawTextFormatted(0, 0, KitPackColour(255, 255, 255), font, "王");
  for (int i = 0; i < 300; ++i) {
    KitDrawTextFormatted(kWidth, kHeight, KitPackColour(255, 255, 255), font, "%d", i);
  }
  KitPresentFrame();
  int lit = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) lit += PixelAt(x, y) == Rgb{255, 255, 255} ? 1 : 0;
  }
  EXPECT_GT(lit, 20);
}

}  // namespace
