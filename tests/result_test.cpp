// The result screen: its pixels on the headless kit and its loader's failures.
#include "game/result.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/characters.h"
#include "game/frame_loop.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/support/fixture_pictures.h"
#include "tests/support/test_support.h"

namespace {

// Fixture colours kept apart from the grey clear colour and the white text, so each pixel check
// can tell wallpaper, picture, clear colour and text apart.
constexpr Rgb kWallpaperNavy = {20, 40, 90};
constexpr Rgb kPictureYellow = {230, 200, 0};
constexpr const char* kWallpaperPath = "graph/wallpaper.png";
constexpr const char* kPicturePath = "graph/リザルト.png";

// All three channels must be strictly above 200, so navy, yellow (green exactly 200), grey and the
// key green set in SetUp never count; only the text does.
bool IsBright(const Rgb& pixel) { return pixel.r > 200 && pixel.g > 200 && pixel.b > 200; }

// White-ish pixels in the rows of a text line, from its left edge to the screen's right.
int BrightPixelsInLine(int left, int top) {
  // Scans 64 rows, the height the font is created with; for example, left 50 and top 240 cover 590
  // × 64 pixels.
  int count = 0;
  for (int y = top; y < top + 64; ++y) {
    for (int x = left; x < 640; ++x) count += IsBright(PixelAt(x, y)) ? 1 : 0;
  }
  return count;
}

class ResultScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kit_.started());
    KitSetClearColour(128, 128, 128);
    KitSetColourKey(0, 255, 0);
    // The last argument gives the corner the checks expect in key green: (5,5) on the wallpaper,
    // and (125,85), five pixels into the picture drawn at (120,80).
    ASSERT_TRUE(WriteKeyedPicture(kWallpaperPath, 640, 480, kWallpaperNavy, 30));
    ASSERT_TRUE(WriteKeyedPicture(kPicturePath, 400, 120, kPictureYellow, 20));
    LoadResultImages();
    ASSERT_TRUE(KitTestMessageBoxLog().empty());
    // The font is 64 pixels high to match the band that BrightPixelsInLine counts; a handle above
    // 0 means it was created.
    Fonts[kFontResult] = KitCreateFont(nullptr, 64, 5, kKitFontAntialiased, -1, -1, 0, -1);
    ASSERT_GT(Fonts[kFontResult], 0);
    SceneState = kSceneResult;
    InputLock = 5;  // the result's input stays shut; DrawResult runs anyway
  }
  // Pumps, runs one frame-loop pass, then presents, so PixelAt reads this pass's drawing.
  void RunFrame() {
    KitPumpMessages();
    ASSERT_TRUE(RunFramePass());
    KitPresentFrame();
  }

  TempDataDir folder_;
  HeadlessKit kit_;
};

TEST_F(ResultScreen, DrawsWallpaperPictureAndBothTexts) {
  Player.turns = 42;
  RunFrame();
  EXPECT_EQ(PixelAt(5, 5), kKeyGreen);  // the wallpaper is drawn opaque, key and all
  EXPECT_EQ(PixelAt(630, 470), kWallpaperNavy);
  EXPECT_EQ(PixelAt(125, 85), kWallpaperNavy);   // the picture's key square lets it through
  // The 400 × 120 picture spans x 120 to 519 and y 80 to 199, so (119,150), just left of it, shows
  // wallpaper.
  EXPECT_EQ(PixelAt(300, 150), kPictureYellow);  // the picture at (120, 80)
  EXPECT_EQ(PixelAt(119, 150), kWallpaperNavy);
  EXPECT_GT(BrightPixelsInLine(50, 240), 200);   // "暗殺及び逃走成功"
  EXPECT_GT(BrightPixelsInLine(120, 340), 200);  // "合計42ターン"
  EXPECT_EQ(BrightPixelsInLine(0, 0), 0);        // nothing white above the texts
}

TEST_F(ResultScreen, TotalLineCarriesTheTurnCount) {
  Player.turns = 7;
  RunFrame();
  const int shortTotal = BrightPixelsInLine(120, 340);
  const int successLine = BrightPixelsInLine(50, 240);
  Player.turns = -123456;  // a plain signed decimal
  RunFrame();
  // A count of 7 prints one digit and -123456 prints seven characters, so only the total line
  // gains bright pixels while the success line stays equal.
  EXPECT_GT(BrightPixelsInLine(120, 340), shortTotal);
  EXPECT_EQ(BrightPixelsInLine(50, 240), successLine);
}

struct Result_Load_Case {
  const char* name;
  const char* wallpaperBytes;  // nullptr: no file; "": a fixture picture
  bool pictureFile;
  bool messageShown;
  int wallpaperHandle;  // 1: loaded (checked > 0)
  int pictureHandle;    // 1: loaded (checked > 0); 0: never loaded; -1: failed
};

// The loader stops at the first failure: a bad wallpaper leaves the picture at 0 even though its
// file exists, and each failure sets its handle to -1.
TEST(LoadResultImages, StopsAtTheFirstFailureWithOneMessage) {
  const Result_Load_Case cases[] = {
      {"both present", "", true, false, 1, 1},
      {"wallpaper missing", nullptr, true, true, -1, 0},
      {"wallpaper undecodable", "\x89PNG\r\n\x1a\nbroken", true, true, -1, 0},
      {"picture missing", "", false, true, 1, -1},
  };
  for (const Result_Load_Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Each case gets a fresh folder and kit, so no file or loaded handle carries over.
    TempDataDir folder;
    HeadlessKit kit;
    ASSERT_TRUE(kit.started());
    if (test.wallpaperBytes != nullptr && test.wallpaperBytes[0] == '\0') {
      ASSERT_TRUE(WriteKeyedPicture(kWallpaperPath, 64, 48, kWallpaperNavy, 0));
    } else if (test.wallpaperBytes != nullptr) {
      folder.WriteFile(kWallpaperPath, test.wallpaperBytes);
    }
    if (test.pictureFile) {
      ASSERT_TRUE(WriteKeyedPicture(kPicturePath, 8, 8, kPictureYellow, 0));
    }
    // The log is cleared and the handles zeroed, so a 0 afterwards means the handle was never
    // assigned.
    KitTestClearMessageBoxLog();
    ResultWallpaper = 0;
    ResultPicture = 0;
    LoadResultImages();
    // The whole log is compared, so a second message would fail the case as well.
    const std::vector<std::string> expected =
        test.messageShown ? std::vector<std::string>{"リザルト画像読み込み失敗"}
                          : std::vector<std::string>{};
    EXPECT_EQ(KitTestMessageBoxLog(), expected);
    // A 1 stands for any handle above 0.
    if (test.wallpaperHandle == 1) {
      EXPECT_GT(ResultWallpaper, 0);
    } else {
      EXPECT_EQ(ResultWallpaper, test.wallpaperHandle);
    }
    if (test.pictureHandle == 1) {
      EXPECT_GT(ResultPicture, 0);
    } else {
      EXPECT_EQ(ResultPicture, test.pictureHandle);
    }
  }
}

// With nothing to load, the wallpaper load fails and the picture is never loaded, yet the pass
// still draws: the picture's place shows the grey clear colour and the text still appears.
TEST(ResultScreenWithoutImages, ShowsTheClearColourBehindTheTexts) {
  TempDataDir folder;  // no pictures at all
  HeadlessKit kit;
  ASSERT_TRUE(kit.started());
  KitSetClearColour(128, 128, 128);
  LoadResultImages();
  Fonts[kFontResult] = KitCreateFont(nullptr, 64, 5, kKitFontAntialiased, -1, -1, 0, -1);
  SceneState = kSceneResult;
  InputLock = 5;
  KitPumpMessages();
  ASSERT_TRUE(RunFramePass());
  KitPresentFrame();
  EXPECT_EQ(PixelAt(300, 150), (Rgb{128, 128, 128}));
  EXPECT_GT(BrightPixelsInLine(50, 240), 200);
}

}  // namespace
