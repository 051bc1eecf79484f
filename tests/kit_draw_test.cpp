// The kit's drawing, read back from the 640 x 480 back buffer: coverage of boxes, circles
// and stretched images, the colour key, blending with its clamp, tint and refused handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/support/test_support.h"

namespace {

constexpr Rgb kBlack = {0, 0, 0};
constexpr Rgb kRed = {255, 0, 0};
constexpr Rgb kGreen = {0, 255, 0};
constexpr Rgb kBlue = {0, 0, 200};
constexpr std::uint32_t kOpaqueRed = 0xFFFF0000;
constexpr std::uint32_t kOpaqueGreen = 0xFF00FF00;
constexpr std::uint32_t kOpaqueBlue = 0xFF0000FF;
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFF;

class KitDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kit_.started());
    ClearTo(0, 0, 0);
  }
  static void ClearTo(int red, int green, int blue) {
    KitSetClearColour(red, green, blue);
    KitClearTarget(nullptr);
  }
  // Writes a PNG fixture and loads it; -1 when the kit refuses it.
  int LoadPng(const std::string& name, int width, int height,
              const std::vector<std::uint32_t>& argb) {
    EXPECT_TRUE(KitTestWritePng(name.c_str(), width, height, argb));
    return KitLoadImage(name.c_str(), 0);
  }
  // Every pixel of the window [left, right) x [top, bottom) is inside the rectangle
  // [x1, x2) x [y1, y2) exactly when it has `inside`; the others keep `outside`.
  static void ExpectRectangle(int x1, int y1, int x2, int y2, Rgb inside, Rgb outside) {
    for (int y = y1 - 2; y < y2 + 2; ++y) {
      for (int x = x1 - 2; x < x2 + 2; ++x) {
        const bool in = x >= x1 && x < x2 && y >= y1 && y < y2;
        ASSERT_EQ(PixelAt(x, y), in ? inside : outside) << "at " << x << ", " << y;
      }
    }
  }

  TempDataDir folder_;
  HeadlessKit kit_;
};

TEST_F(KitDraw, FillBoxCoversRightAndBottomEdgesExcluded) {
  EXPECT_EQ(KitFillBox(10, 20, 13, 22, KitPackColour(255, 0, 0), 1), 0);
  KitPresentFrame();
  ExpectRectangle(10, 20, 13, 22, kRed, kBlack);
  // Empty and inverted boxes draw nothing.
  KitFillBox(30, 30, 30, 40, KitPackColour(255, 0, 0), 1);
  KitFillBox(40, 40, 35, 45, KitPackColour(255, 0, 0), 1);
  KitPresentFrame();
  ExpectRectangle(30, 30, 30, 40, kBlack, kBlack);
  ExpectRectangle(40, 40, 40, 40, kBlack, kBlack);
  // Partly off screen: clipped, no harm.
  KitFillBox(-5, -5, 2, 2, KitPackColour(0, 255, 0), 1);
  KitPresentFrame();
  EXPECT_EQ(PixelAt(0, 0), kGreen);
  EXPECT_EQ(PixelAt(2, 2), kBlack);
}

TEST_F(KitDraw, PackColourClampsChannels) {
  EXPECT_EQ(KitPackColour(1, 2, 3), 0x010203u);
  EXPECT_EQ(KitPackColour(300, -4, 255), 0xFF00FFu);
}

TEST_F(KitDraw, FillCircleCoversPixelsWithinTheRadius) {
  for (int radius : {0, 1, 2, 5, 9}) {
    SCOPED_TRACE(radius);
    ClearTo(0, 0, 0);
    const int cx = 100;
    const int cy = 100;
    EXPECT_EQ(KitFillCircle(cx, cy, radius, KitPackColour(255, 0, 0), 1, 1), 0);
    KitPresentFrame();
    for (int dy = -radius - 2; dy <= radius + 2; ++dy) {
      for (int dx = -radius - 2; dx <= radius + 2; ++dx) {
        const bool in = dx * dx + dy * dy <= radius * radius;
        ASSERT_EQ(PixelAt(cx + dx, cy + dy), in ? kRed : kBlack) << dx << ", " << dy;
      }
    }
  }
}

TEST_F(KitDraw, CircleDrawsEachPixelOnceUnderBlending) {
  // Spans must not overlap: with additive blending a pixel drawn twice would be brighter.
  KitSetBlend(kKitBlendAdd, 255);
  KitFillCircle(50, 50, 7, KitPackColour(100, 0, 0), 1, 1);
  KitPresentFrame();
  KitSetBlend(kKitBlendOpaque, 0);
  for (int dy = -7; dy <= 7; ++dy) {
    for (int dx = -7; dx <= 7; ++dx) {
      if (dx * dx + dy * dy <= 49) {
        ASSERT_EQ(PixelAt(50 + dx, 50 + dy), (Rgb{100, 0, 0}));
      }
    }
  }
}

TEST_F(KitDraw, UnfilledCircleIsARingOfTheThickness) {
  KitFillCircle(60, 60, 6, KitPackColour(255, 0, 0), 0, 2);
  KitPresentFrame();
  for (int dy = -6; dy <= 6; ++dy) {
    for (int dx = -6; dx <= 6; ++dx) {
      const int d2 = dx * dx + dy * dy;
      const bool in = d2 <= 36 && d2 > 16;
      ASSERT_EQ(PixelAt(60 + dx, 60 + dy), in ? kRed : kBlack) << dx << ", " << dy;
    }
  }
  EXPECT_EQ(KitFillCircle(60, 60, -1, KitPackColour(255, 0, 0), 1, 1), 0);  // nothing, no harm
}

struct Blend_Case {
  const char* name;
  int mode;
  int parameter;
  Rgb expected;  // red (200, 40, 0) drawn over blue (0, 0, 200)
};

TEST_F(KitDraw, BlendParameterIsClampedForBoxesAndImages) {
  const Blend_Case cases[] = {
      {"alpha 300 acts as 255", kKitBlendAlpha, 300, {200, 40, 0}},
      {"alpha 255", kKitBlendAlpha, 255, {200, 40, 0}},
      {"alpha -5 acts as 0", kKitBlendAlpha, -5, {0, 0, 200}},
      {"alpha 0", kKitBlendAlpha, 0, {0, 0, 200}},
      {"add 300 acts as 255", kKitBlendAdd, 300, {200, 40, 200}},
      {"add -5 acts as 0", kKitBlendAdd, -5, {0, 0, 200}},
      {"opaque ignores the parameter", kKitBlendOpaque, 0, {200, 40, 0}},
  };
  const int image = LoadPng("red.png", 4, 4, std::vector<std::uint32_t>(16, 0xFFC82800));
  ASSERT_GT(image, 0);
  for (const Blend_Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearTo(0, 0, 200);
    ASSERT_EQ(KitSetBlend(c.mode, c.parameter), 0);
    KitFillBox(0, 0, 4, 4, KitPackColour(200, 40, 0), 1);
    KitDrawImage(10, 0, image, 1);
    KitDrawImage(20, 0, image, 0);
    KitPresentFrame();
    KitSetBlend(kKitBlendOpaque, 0);
    EXPECT_EQ(PixelAt(1, 1), c.expected);
    EXPECT_EQ(PixelAt(11, 1), c.expected);
    EXPECT_EQ(PixelAt(21, 1), c.expected);
  }
}

TEST_F(KitDraw, HalfAlphaMixesAndUnknownModeIsRefused) {
  ClearTo(0, 0, 200);
  KitSetBlend(kKitBlendAlpha, 128);
  KitFillBox(0, 0, 4, 4, KitPackColour(200, 0, 0), 1);
  EXPECT_EQ(KitSetBlend(7, 255), -1);  // refused: alpha 128 stays
  KitFillBox(4, 0, 8, 4, KitPackColour(200, 0, 0), 1);
  KitPresentFrame();
  KitSetBlend(kKitBlendOpaque, 0);
  for (int x : {1, 5}) {
    const Rgb mixed = PixelAt(x, 1);
    EXPECT_NEAR(mixed.r, 100, 2);
    EXPECT_NEAR(mixed.b, 100, 2);
  }
}

TEST_F(KitDraw, TintMultipliesBoxesAndImages) {
  const int image = LoadPng("white.png", 2, 2, std::vector<std::uint32_t>(4, kOpaqueWhite));
  KitSetTint(255, 128, 0);
  KitFillBox(0, 0, 2, 2, KitPackColour(255, 255, 255), 1);
  KitDrawImage(4, 0, image, 1);
  KitSetTint(255, 255, 255);
  KitFillBox(8, 0, 10, 2, KitPackColour(255, 255, 255), 1);
  KitPresentFrame();
  EXPECT_EQ(PixelAt(0, 0), (Rgb{255, 128, 0}));
  EXPECT_EQ(PixelAt(4, 0), (Rgb{255, 128, 0}));
  EXPECT_EQ(PixelAt(8, 0), (Rgb{255, 255, 255}));
}

TEST_F(KitDraw, StretchedImageCoversExactlyTheArea) {
  const int image = LoadPng("red.png", 2, 2, std::vector<std::uint32_t>(4, kOpaqueRed));
  ASSERT_GT(image, 0);
  EXPECT_EQ(KitDrawImageStretched(5, 5, 9, 8, image, 1), 0);
  KitPresentFrame();
  ExpectRectangle(5, 5, 9, 8, kRed, kBlack);
  EXPECT_EQ(KitDrawImageStretched(20, 20, 20, 30, image, 1), 0);  // empty: nothing
  KitPresentFrame();
  ExpectRectangle(20, 20, 20, 30, kBlack, kBlack);
}

TEST_F(KitDraw, ImageTopLeftAndScaledImageCentred) {
  const int image = LoadPng("red.png", 4, 4, std::vector<std::uint32_t>(16, kOpaqueRed));
  EXPECT_EQ(KitDrawImage(3, 7, image, 0), 0);
  KitPresentFrame();
  ExpectRectangle(3, 7, 7, 11, kRed, kBlack);
  ClearTo(0, 0, 0);
  EXPECT_EQ(KitDrawImageScaled(50, 60, 2.0, 0.0, image, 1, 0), 0);
  KitPresentFrame();
  ExpectRectangle(46, 56, 54, 64, kRed, kBlack);
  ClearTo(0, 0, 0);
  EXPECT_EQ(KitDrawImageScaled(50, 60, 1.5, 0.0, image, 1, 0), 0);
  KitPresentFrame();
  ExpectRectangle(47, 57, 53, 63, kRed, kBlack);
}

TEST_F(KitDraw, MirroredScaledImageFlipsLeftAndRight) {
  const int image = LoadPng("halves.png", 2, 1, {kOpaqueRed, kOpaqueGreen});
  KitDrawImageScaled(10, 10, 1.0, 0.0, image, 1, 0);
  KitDrawImageScaled(20, 10, 1.0, 0.0, image, 1, 1);
  KitPresentFrame();
  EXPECT_EQ(PixelAt(9, 10), kRed);
  EXPECT_EQ(PixelAt(10, 10), kGreen);
  EXPECT_EQ(PixelAt(19, 10), kGreen);
  EXPECT_EQ(PixelAt(20, 10), kRed);
}

TEST_F(KitDraw, ColourKeyHonouredOnlyWithTransparencyOn) {
  const std::vector<std::uint32_t> pixels = {kOpaqueGreen, kOpaqueRed};
  const int beforeKey = LoadPng("keyed.png", 2, 1, pixels);
  KitSetColourKey(0, 255, 0);
  const int keyed = KitLoadImage("keyed.png", 0);
  ASSERT_GT(keyed, 0);
  ASSERT_NE(keyed, beforeKey);
  ClearTo(0, 0, 200);
  KitDrawImage(0, 0, keyed, 1);
  KitDrawImage(0, 1, keyed, 0);
  KitDrawImage(0, 2, beforeKey, 1);
  KitPresentFrame();
  EXPECT_EQ(PixelAt(0, 0), kBlue);  // keyed away
  EXPECT_EQ(PixelAt(1, 0), kRed);
  EXPECT_EQ(PixelAt(0, 1), kGreen);  // transparency off draws every pixel
  EXPECT_EQ(PixelAt(0, 2), kGreen);  // loaded before the key was set
  // Blending with transparency off still draws the keyed pixel, weighed by the parameter.
  KitSetBlend(kKitBlendAlpha, 255);
  KitDrawImage(0, 3, keyed, 0);
  KitDrawImage(0, 4, keyed, 1);
  KitPresentFrame();
  KitSetBlend(kKitBlendOpaque, 0);
  EXPECT_EQ(PixelAt(0, 3), kGreen);
  EXPECT_EQ(PixelAt(0, 4), kBlue);
}

// The kit makes an image's textures when it is first drawn: whichever way it is drawn first
// (the how-to-play picture is first drawn blended with transparency off), the others and
// every other handle of the same file draw as they would have.
TEST_F(KitDraw, AKeyedImageDrawsTheSameWhicheverWayItIsFirstDrawn) {
  LoadPng("keyed.png", 2, 1, {kOpaqueGreen, kOpaqueRed});
  KitSetColourKey(0, 255, 0);
  const int keyed = KitLoadImage("keyed.png", 0);
  const int again = KitLoadImage("keyed.png", 0);
  ASSERT_GT(keyed, 0);
  ASSERT_GT(again, 0);
  ClearTo(0, 0, 200);
  KitSetBlend(kKitBlendAlpha, 255);
  KitDrawImage(0, 0, keyed, 0);
  KitSetBlend(kKitBlendOpaque, 0);
  KitDrawImage(0, 1, keyed, 1);
  KitDrawImage(0, 2, again, 1);
  KitDrawImage(0, 3, again, 0);
  KitPresentFrame();
  EXPECT_EQ(PixelAt(0, 0), kGreen);
  for (int y = 1; y <= 2; ++y) {
    EXPECT_EQ(PixelAt(0, y), kBlue) << y;  // keyed away
    EXPECT_EQ(PixelAt(1, y), kRed) << y;
  }
  EXPECT_EQ(PixelAt(0, 3), kGreen);
}

TEST_F(KitDraw, ImageAlphaHonouredOnlyWithTransparencyOn) {
  const int image = LoadPng("alpha.png", 1, 1, {0x00FF0000});
  ClearTo(0, 0, 200);
  KitDrawImage(0, 0, image, 1);
  KitDrawImage(1, 0, image, 0);
  KitPresentFrame();
  EXPECT_EQ(PixelAt(0, 0), kBlue);
  EXPECT_EQ(PixelAt(1, 0), kRed);
}

TEST_F(KitDraw, TilesAreCutLeftToRightThenDown) {
  // A 3 x 2 sheet of 2 x 2 tiles, each its own colour.
  const std::uint32_t colours[6] = {0xFF100000, 0xFF200000, 0xFF300000,
                                    0xFF400000, 0xFF500000, 0xFF600000};
  std::vector<std::uint32_t> sheet(6 * 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x)
      sheet[static_cast<size_t>(y * 6 + x)] = colours[(y / 2) * 3 + x / 2];
  }
  ASSERT_TRUE(KitTestWritePng("sheet.png", 6, 4, sheet));
  int handles[5] = {};
  ASSERT_EQ(KitLoadImageTiles("sheet.png", 5, 3, 2, 2, 2, handles, 0), 0);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    ClearTo(0, 0, 0);
    ASSERT_EQ(KitDrawImage(0, 0, handles[i], 0), 0);
    KitPresentFrame();
    ExpectRectangle(0, 0, 2, 2, Rgb{0x10 * (i + 1), 0, 0}, kBlack);
  }
}

TEST_F(KitDraw, TilesRefusedWhenTheImageIsTooSmall) {
  ASSERT_TRUE(KitTestWritePng("small.png", 4, 4, std::vector<std::uint32_t>(16, kOpaqueBlue)));
  int handles[4] = {11, 12, 13, 14};
  EXPECT_EQ(KitLoadImageTiles("small.png", 4, 2, 2, 3, 2, handles, 0), -1);  // 6 wide needed
  EXPECT_EQ(KitLoadImageTiles("small.png", 5, 2, 2, 2, 2, handles, 0),
            -1);  // more than across x down
  EXPECT_EQ(KitLoadImageTiles("small.png", 4, 2, 2, 0, 2, handles, 0), -1);
  EXPECT_EQ(KitLoadImageTiles("missing.png", 4, 2, 2, 2, 2, handles, 0), -1);
  EXPECT_EQ(KitLoadImageTiles("small.png", 4, 2, 2, 2, 2, nullptr, 0), -1);
  EXPECT_EQ(handles[0], 11);  // untouched on failure
  EXPECT_EQ(handles[3], 14);
}

TEST_F(KitDraw, RefusedImagesDrawNothing) {
  folder_.WriteFile("graph/broken.png", "\x89PNG\r\n\x1a\nnot really");
  EXPECT_EQ(KitLoadImage("graph/broken.png", 0), -1);
  EXPECT_EQ(KitLoadImage("graph/missing.png", 0), -1);
  EXPECT_EQ(KitLoadImage(nullptr, 0), -1);
  ASSERT_TRUE(
      KitTestWritePng("graph/wide.png", 20000, 1, std::vector<std::uint32_t>(20000, kOpaqueRed)));
  EXPECT_EQ(KitLoadImage("graph/wide.png", 0), -1);  // wider than any texture may be
  for (int handle : {0, -1, 12345}) {
    SCOPED_TRACE(handle);
    EXPECT_EQ(KitDrawImage(0, 0, handle, 1), -1);
    EXPECT_EQ(KitDrawImageStretched(0, 0, 10, 10, handle, 1), -1);
    EXPECT_EQ(KitDrawImageScaled(5, 5, 2.0, 0.0, handle, 1, 0), -1);
  }
  KitPresentFrame();
  ExpectRectangle(0, 0, 12, 12, kBlack, kBlack);
}

TEST_F(KitDraw, LoadingAgainGivesANewHandleOfTheFileAsItIsNow) {
  // The game loads the same pictures at every new game and encounter: later loads share
  // the decoded picture, but never one of a changed file or another colour key.
  ASSERT_TRUE(KitTestWritePng("picture.png", 2, 1, {kOpaqueRed, kOpaqueRed}));
  const int first = KitLoadImage("picture.png", 0);
  const int second = KitLoadImage("picture.png", 0);
  EXPECT_GT(first, 0);
  EXPECT_GT(second, first);
  ASSERT_TRUE(KitTestWritePng("picture.png", 1, 2, {kOpaqueGreen, kOpaqueGreen}));
  const int changed = KitLoadImage("picture.png", 0);
  KitSetColourKey(0, 255, 0);
  const int keyed = KitLoadImage("picture.png", 0);
  ClearTo(0, 0, 200);
  for (int handle : {first, second, changed, keyed}) ASSERT_GT(handle, 0);
  EXPECT_EQ(KitDrawImage(0, 0, first, 1), 0);
  EXPECT_EQ(KitDrawImage(0, 2, second, 1), 0);
  EXPECT_EQ(KitDrawImage(4, 0, changed, 1), 0);
  EXPECT_EQ(KitDrawImage(6, 0, keyed, 1), 0);
  KitPresentFrame();
  EXPECT_EQ(PixelAt(1, 0), kRed);
  EXPECT_EQ(PixelAt(1, 2), kRed);
  EXPECT_EQ(PixelAt(4, 1), kGreen);
  EXPECT_EQ(PixelAt(6, 1), kBlue);  // the key makes it transparent
}

void PutBigEndian(std::string* bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes->push_back(static_cast<char>(value >> shift));
}
// The start of a PNG file up to its declared size; the decoder would find no pixels.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  PutBigEndian(&png, width);
  PutBigEndian(&png, height);
  png += std::string("\x08\x06\0\0\0\0\0\0\0", 9);
  return png;
}

// A BMP file header and info header declaring a 24-bit picture, and no pixels.
std::string BmpHeader(std::int32_t width, std::int32_t height) {
  std::string bmp = "BM";
  AppendLittleEndian(bmp, 122, 4);  // file size
  AppendLittleEndian(bmp, 0, 4);
  AppendLittleEndian(bmp, 122, 4);  // pixels' offset
  AppendLittleEndian(bmp, 108, 4);  // info header size
  AppendLittleEndian(bmp, static_cast<std::uint32_t>(width), 4);
  AppendLittleEndian(bmp, static_cast<std::uint32_t>(height), 4);
  AppendLittleEndian(bmp, 1, 2);   // planes
  AppendLittleEndian(bmp, 24, 2);  // bits a pixel
  bmp.resize(122, '\0');
  return bmp;
}

// Files under a picture's name that would crash the image library or take gigabytes:
// refused from their header, before anything is decoded, each with one line on stderr.
TEST_F(KitDraw, HostilePicturesAreRefusedBeforeDecoding) {
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"graph/vector.png",
       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30000\" height=\"30000\">"
       "<rect width=\"30000\" height=\"30000\"/></svg>",
       "not a PNG or BMP"},
      {"graph/pnm.png", "P6\n20000 20000\n255\n", "not a PNG or BMP"},
      {"graph/bmp.png", BmpHeader(20000, 20000), "too large"},
      {"graph/bmp_upside.png", BmpHeader(100, INT32_MIN), "too large"},
      {"graph/bmp_empty.png", BmpHeader(0, 5), "too large"},
      {"graph/side.png", PngHeader(16384, 16384), "too large"},
      {"graph/pixels.png", PngHeader(4096, 1100), "too large"},  // each side within limits
      {"graph/huge.png", PngHeader(0xFFFFFFFF, 1), "too large"},
  };
  for (const auto& hostile : cases) {
    folder_.WriteFile(hostile.name, hostile.bytes);
    int tiles[4] = {};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(KitLoadImage(hostile.name, 0), -1) << hostile.name;
    EXPECT_EQ(KitLoadImageTiles(hostile.name, 4, 2, 2, 1, 1, tiles, 0), -1) << hostile.name;
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(hostile.name), std::string::npos) << said;
    EXPECT_NE(said.find(hostile.reason), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
  }
  // A BMP within the limits still loads, whatever the file's name.
  folder_.WriteFile("graph/fine.png", BmpFile(3, 2, [](int, int) { return kRed; }));
  EXPECT_GT(KitLoadImage("graph/fine.png", 0), 0);
}

TEST_F(KitDraw, ClearTargetUsesTheClearColour) {
  ClearTo(10, 20, 30);
  KitPresentFrame();
  EXPECT_EQ(PixelAt(0, 0), (Rgb{10, 20, 30}));
  EXPECT_EQ(PixelAt(639, 479), (Rgb{10, 20, 30}));
}

TEST_F(KitDraw, SavesTheFrameAsPng) {
  KitFillBox(0, 0, 640, 480, KitPackColour(255, 0, 0), 1);
  KitPresentFrame();
  ASSERT_TRUE(KitTestSaveFramePng("frame.png"));
  ClearTo(0, 0, 0);
  const int image = KitLoadImage("frame.png", 0);
  ASSERT_GT(image, 0);
  KitDrawImage(0, 0, image, 0);
  KitPresentFrame();
  EXPECT_EQ(PixelAt(639, 479), kRed);
}

}  // namespace
