// The kit's text: the default Japanese face, formatting, colour, blending and the cache.
#include <gtest/gtest.h>

#include <string>

#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/support/test_support.h"

namespace {

class KitText : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kit_.started());
    font_ = KitCreateFont(nullptr, 28, 5, kKitFontAntialiased, -1, -1, 0, -1);
    ASSERT_GT(font_, 0);
    Clear();
  }
  static void Clear() {
    KitSetClearColour(0, 0, 0);
    KitClearTarget(nullptr);
  }
  // Pixels of the area that are not black, and the brightest red, green and blue seen.
  static int LitPixels(int x1, int y1, int x2, int y2, Rgb* brightest = nullptr) {
    int lit = 0;
    Rgb top = {0, 0, 0};
    for (int y = y1; y < y2; ++y) {
      for (int x = x1; x < x2; ++x) {
        const Rgb pixel = PixelAt(x, y);
        if (pixel == Rgb{0, 0, 0}) continue;
        ++lit;
        top = {std::max(top.r, pixel.r), std::max(top.g, pixel.g), std::max(top.b, pixel.b)};
      }
    }
    if (brightest != nullptr) *brightest = top;
    return lit;
  }
  HeadlessKit kit_;
  int font_ = -1;
};

TEST_F(KitText, DrawsJapaneseTextInItsColourBelowAndRightOfThePoint) {
  ASSERT_EQ(KitDrawTextFormatted(100, 100, KitPackColour(0, 0, 255), font_, "寿司 %d/5", 3), 0);
  KitPresentFrame();
  Rgb brightest;
  EXPECT_GT(LitPixels(100, 100, 260, 140, &brightest), 50);
  EXPECT_EQ(brightest, (Rgb{0, 0, 255}));
  EXPECT_EQ(LitPixels(0, 0, 640, 100) + LitPixels(0, 100, 100, 480), 0);
}

TEST_F(KitText, FormatsLongArgumentsFully) {
  // A 64-bit long at %5ld: the same picture as the text written out.
  KitDrawTextFormatted(0, 0, KitPackColour(255, 255, 255), font_, "ターン%5ld", 123456789012L);
  KitDrawTextFormatted(0, 50, KitPackColour(255, 255, 255), font_, "%s", "ターン123456789012");
  KitPresentFrame();
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 400; ++x) ASSERT_EQ(PixelAt(x, y), PixelAt(x, y + 50)) << x << ", " << y;
  }
}

TEST_F(KitText, EmptyTextDrawsNothingAndBadFontsAreRefused) {
  EXPECT_EQ(KitDrawTextFormatted(0, 0, KitPackColour(255, 255, 255), font_, "%s", ""), 0);
  EXPECT_EQ(KitDrawTextFormatted(0, 0, KitPackColour(255, 255, 255), 0, "x"), -1);
  EXPECT_EQ(KitDrawTextFormatted(0, 0, KitPackColour(255, 255, 255), -1, "x"), -1);
  EXPECT_EQ(KitDrawTextFormatted(0, 0, KitPackColour(255, 255, 255), font_ + 10, "x"), -1);
  KitPresentFrame();
  EXPECT_EQ(LitPixels(0, 0, 200, 60), 0);
}

TEST_F(KitText, AFaceThatCannotBeLoadedIsNamedOnStderrAndTheDefaultServes) {
  TempDataDir folder;
  folder.WriteFile("broken.ttf", "not a font at all");
  for (const char* face : {"missing.ttf", "broken.ttf"}) {
    ::testing::internal::CaptureStderr();
    const int font = KitCreateFont(face, 28, 5, kKitFontAntialiased, -1, -1, 0, -1);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_GT(font, 0);
    EXPECT_NE(said.find(std::string("cannot load font \"") + face + "\": "), std::string::npos)
        << said;
    EXPECT_EQ(KitDrawTextFormatted(0, 0, KitPackColour(255, 255, 255), font, "討伐"), 0);
  }
  KitPresentFrame();
  EXPECT_GT(LitPixels(0, 0, 200, 60), 50);
}

TEST_F(KitText, BlendAndTintApply) {
  KitSetBlend(kKitBlendAlpha, 0);
  KitDrawTextFormatted(0, 0, KitPackColour(255, 255, 255), font_, "討伐");
  KitSetBlend(kKitBlendOpaque, 0);
  KitPresentFrame();
  EXPECT_EQ(LitPixels(0, 0, 100, 40), 0);
  KitSetTint(255, 0, 0);
  KitDrawTextFormatted(0, 0, KitPackColour(255, 255, 255), font_, "討伐");
  KitSetTint(255, 255, 255);
  KitPresentFrame();
  Rgb brightest;
  EXPECT_GT(LitPixels(0, 0, 100, 40, &brightest), 0);
  EXPECT_EQ(brightest, (Rgb{255, 0, 0}));
}

TEST_F(KitText, SizesFollowTheAskedPixelSize) {
  const int large = KitCreateFont(nullptr, 64, 5, kKitFontAntialiased, -1, -1, 0, -1);
  ASSERT_GT(large, 0);
  KitDrawTextFormatted(0, 0, KitPackColour(255, 255, 255), font_, "王");
  KitDrawTextFormatted(0, 100, KitPackColour(255, 255, 255), large, "王");
  KitPresentFrame();
  const int small = LitPixels(0, 0, 100, 100);
  const int big = LitPixels(0, 100, 200, 300);
  EXPECT_GT(big, small * 3);  // about (64 / 28)^2 = 5 times the ink
}

// Every font of a face is drawn from one open face, switched to the font's size and style:
// a line drawn after other sizes and styles must come out as the same line drawn first.
TEST_F(KitText, EachSizeAndStyleDrawsAsIfItWereTheOnlyFont) {
  const KitColour white = KitPackColour(255, 255, 255);
  KitDrawTextFormatted(0, 0, white, font_, "王様");  // the fixture's font, drawn first
  struct Other_Font {
    int size, thickness, italic;
  };
  const Other_Font others[] = {{64, 5, 0}, {28, 7, 0}, {28, 5, 1}, {50, 7, 1}};
  int y = 60;
  for (const Other_Font& other : others) {
    const int font = KitCreateFont(nullptr, other.size, other.thickness, kKitFontAntialiased, -1,
                                   -1, other.italic, -1);
    ASSERT_GT(font, 0);
    KitDrawTextFormatted(300, 0, white, font, "王様 %d", y);
    // A new handle of the fixture's size and style renders its line afresh.
    const int again = KitCreateFont(nullptr, 28, 5, kKitFontAntialiased, -1, -1, 0, -1);
    KitDrawTextFormatted(0, y, white, again, "王様");
    KitPresentFrame();
    ASSERT_GT(LitPixels(0, y, 120, y + 40), 0);  // the line is there to compare
    for (int row = 0; row < 40; ++row) {
      for (int x = 0; x < 120; ++x) {
        ASSERT_EQ(PixelAt(x, row), PixelAt(x, y + row))
            << "after size " << other.size << ", thickness " << other.thickness << ", italic "
            << other.italic << ": " << x << ", " << row;
      }
    }
    y += 50;
  }
  // And the other styles did draw differently from the plain face.
  Clear();
  const int bold = KitCreateFont(nullptr, 28, 7, kKitFontAntialiased, -1, -1, 0, -1);
  KitDrawTextFormatted(0, 0, white, font_, "王様");
  KitDrawTextFormatted(0, 50, white, bold, "王様");
  KitPresentFrame();
  EXPECT_GT(LitPixels(0, 50, 120, 90), LitPixels(0, 0, 120, 40));
}

TEST_F(KitText, CacheStaysBounded) {
  for (int i = 0; i < 600; ++i)
    KitDrawTextFormatted(0, 0, KitPackColour(255, 255, 255), font_, "%d", i);
  EXPECT_LE(KitTestCachedTextCount(), 256u);
  EXPECT_GT(KitTestCachedTextCount(), 0u);
  Clear();
  EXPECT_EQ(KitDrawTextFormatted(0, 0, KitPackColour(255, 255, 255), font_, "%d", 0),
            0);  // evicted, drawn again
  KitPresentFrame();
  EXPECT_GT(LitPixels(0, 0, 40, 40), 0);
}

}  // namespace
