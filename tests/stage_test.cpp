// The stage record: initial map, reset, camera, square reads, map drawing and images.
#include "game/stage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "game/characters.h"
#include "game/input.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/support/fixture_pictures.h"
#include "tests/support/test_support.h"

namespace {

// Walls go where both column and row are odd, floor elsewhere; ASSERT_EQ in a helper returns from
// the helper only, so the first wrong square ends the scan while the calling test goes on.
void ExpectInitialPattern(const Stage_Info& stage) {
  for (int x = 0; x < kMapSize; ++x) {
    for (int y = 0; y < kMapSize; ++y) {
      const int expected = (x % 2 == 1 && y % 2 == 1) ? kSquareWall : kSquareFloor;
      ASSERT_EQ(stage.Map[x][y], expected) << x << "," << y;
    }
  }
}

// Reads the global Stage as it starts, so it holds only while it runs before the tests below
// change Stage.
TEST(StageRecord, StartsOnFloorOneWithWallsWhereColumnAndRowAreOdd) {
  EXPECT_EQ(Stage.Floor, 1);
  EXPECT_EQ(Stage.TileSize, 32);
  EXPECT_EQ(Stage.OffX, 0);
  EXPECT_EQ(Stage.OffY, 0);
  EXPECT_EQ(Stage.Phase, 0);
  EXPECT_EQ(Stage.Spotted, 0);
  for (int slot = 0; slot < kTileImageSlots; ++slot) EXPECT_EQ(Stage.TileImages[slot], 0);
  EXPECT_EQ(Stage.Map[1][1], kSquareWall);
  EXPECT_EQ(Stage.Map[63][63], kSquareWall);
  EXPECT_EQ(Stage.Map[1][2], kSquareFloor);
  EXPECT_EQ(Stage.Map[2][1], kSquareFloor);
  ExpectInitialPattern(Stage);
}

// Every field is moved away from its start and the map filled with exit, so each check shows that
// ResetStage rewrote it; slot 8 keeps 100 + 8 = 108 while slots 0 to 7 go back to 0.
TEST(StageRecord, ResetKeepsOnlyTheFloorTwoStairsImage) {
  Stage.Floor = 2;
  for (int slot = 0; slot < kTileImageSlots; ++slot) Stage.TileImages[slot] = 100 + slot;
  Stage.OffX = -500;
  Stage.OffY = 77;
  Stage.TileSize = 64;
  Stage.Phase = 1;
  Stage.Spotted = 1;
  for (auto& column : Stage.Map) {
    for (int& square : column) square = kSquareExit;
  }

  ResetStage();

  EXPECT_EQ(Stage.Floor, 1);
  for (int slot = 0; slot < 8; ++slot) EXPECT_EQ(Stage.TileImages[slot], 0) << slot;
  EXPECT_EQ(Stage.TileImages[8], 108);
  EXPECT_EQ(Stage.OffX, 0);
  EXPECT_EQ(Stage.OffY, 0);
  EXPECT_EQ(Stage.TileSize, 32);
  EXPECT_EQ(Stage.Phase, 0);
  EXPECT_EQ(Stage.Spotted, 0);
  ExpectInitialPattern(Stage);
}

// A count of 1 is a fresh press; higher counts are a held key.
struct Zoom_Case {
  const char* name;
  int tileSize;
  int aCount;  // hold counters as the last refresh left them
  int sCount;
  int expected;
};

// Growth stops at 64 and shrinking at 8; a fresh A and S together cancel, except at 64, where only
// the shrink shows, taking 64 to 63.
TEST(UpdateCamera, ZoomsOneStepPerFreshPressWithinLimits) {
  const Zoom_Case cases[] = {
      {"A grows", 32, 1, 0, 33},
      {"S shrinks", 32, 0, 1, 31},
      {"A at 64 stays", 64, 1, 0, 64},
      {"S at 8 stays", 8, 0, 1, 8},
      {"A held does nothing", 32, 2, 0, 32},
      {"S held does nothing", 32, 0, 40, 32},
      {"A and S together", 32, 1, 1, 32},
      {"A and S together at 64", 64, 1, 1, 63},
      {"A and S together at 8", 8, 1, 1, 8},
      {"A up to 64", 63, 1, 0, 64},
  };
  // Each case sets both counts, so nothing carries over through the shared globals.
  for (const Zoom_Case& c : cases) {
    Stage.TileSize = c.tileSize;
    PadCount[PadConfig.A] = c.aCount;
    PadCount[PadConfig.S] = c.sCount;
    Stage.UpdateCamera();
    EXPECT_EQ(Stage.TileSize, c.expected) << c.name;
  }
}

// Counts 1 to 30 stand for a key held over 30 refreshes; only the count of 1 zooms, taking 32 to
// 33.
TEST(UpdateCamera, HoldingAGrowsByOneOnly) {
  Stage.TileSize = 32;
  for (int count = 1; count <= 30; ++count) {
    PadCount[PadConfig.A] = count;
    Stage.UpdateCamera();
  }
  EXPECT_EQ(Stage.TileSize, 33);
}

TEST(UpdateCamera, PutsThePlayersSquareCornerAtTheCentre) {
  Player.x = 16;
  Player.y = 2;
  Stage.TileSize = 32;
  Stage.UpdateCamera();
  // OffX = 320 - 32 × 16 = -192 and OffY = 240 - 32 × 2 = 176, so the player's square starts at
  // the screen point (320, 240).
  EXPECT_EQ(Stage.OffX, -192);
  EXPECT_EQ(Stage.OffY, 176);
  const Square_Rect rect = SquareRect(16, 2);
  EXPECT_EQ(rect.x1, 320);
  EXPECT_EQ(rect.y1, 240);
  EXPECT_EQ(rect.x2, 352);
  EXPECT_EQ(rect.y2, 272);

  // A zoom step shows in the offsets of the same call.
  PadCount[PadConfig.A] = 1;
  Stage.UpdateCamera();
  // The step to 33 feeds the offsets in the same call: OffX = 320 - 528 = -208 and OffY = 240 - 66
  // = 174.
  EXPECT_EQ(Stage.OffX, 320 - 33 * 16);
  EXPECT_EQ(Stage.OffY, 240 - 33 * 2);
}

TEST(SquareCode, ReadsTheMapInsideAndVoidOutside) {
  Stage.Map[0][0] = kSquareStairs;
  Stage.Map[63][0] = kSquareExit;
  Stage.Map[0][63] = kSquareTatami;
  Stage.Map[63][63] = kSquareArrowUp;
  EXPECT_EQ(SquareCode(0, 0), kSquareStairs);
  EXPECT_EQ(SquareCode(63, 0), kSquareExit);
  EXPECT_EQ(SquareCode(0, 63), kSquareTatami);
  EXPECT_EQ(SquareCode(63, 63), kSquareArrowUp);
  // Any coordinate outside 0 to 63 reads as void, including INT_MIN and INT_MAX.
  const int outside[][2] = {{-1, 0}, {64, 0}, {0, -1}, {0, 64}, {INT_MIN, 5}, {5, INT_MAX}};
  for (const auto& square : outside) {
    EXPECT_EQ(SquareCode(square[0], square[1]), kSquareVoid) << square[0] << "," << square[1];
  }
}

// These are the box colours DrawMap fills under a square's image, plus a clear colour unlike any
// tile so that undrawn pixels show.
const Rgb kFloorBox = {155, 0, 0};
const Rgb kMagentaBox = {255, 0, 255};
const Rgb kClear = {1, 2, 3};

// Each tile image: transparent on its left half, its own colour on the right.
struct Tile_File {
  const char* path;
  Rgb colour;
};
// Indexed by image slot as the checks read them: wall 0, floor 1, tatami 2, right decor 3, left
// decor 4, exit 5, background 6, stairs 7 on floor 1 and 8 on floor 2.
const Tile_File kTileFiles[kTileImageSlots] = {
    {"graph/wall.png", {10, 10, 10}},   {"graph/floor.png", {20, 20, 20}},
    {"graph/ttm.png", {30, 30, 30}},    {"graph/ttmr.png", {40, 40, 40}},
    {"graph/ttml.png", {50, 50, 50}},   {"graph/出口.png", {60, 60, 60}},
    {"graph/wallpaper.png", kKeyGreen}, {"graph/stair.png", {80, 80, 80}},
    {"graph/staird.png", {90, 90, 90}},
};
constexpr int kBackgroundSlot = 6;

class MapView : public ::testing::Test {
 protected:
  // The key colour makes the left half of each tile picture transparent, so a square's box shows
  // through there.
  void SetUp() override {
    ASSERT_TRUE(kit.started());
    KitSetColourKey(kKeyGreen.r, kKeyGreen.g, kKeyGreen.b);
    KitSetClearColour(kClear.r, kClear.g, kClear.b);
  }

  // A skippedSlot of -1 writes all nine files; any other slot leaves that one file out.
  void WriteTiles(int skippedSlot = -1) {
    for (int slot = 0; slot < kTileImageSlots; ++slot) {
      if (slot == skippedSlot) continue;
      const Tile_File& file = kTileFiles[slot];
      // The background covers the squares drawn; it is all key green, which shows
      // only because the background is drawn with transparency off.
      if (slot == kBackgroundSlot) {
        ASSERT_TRUE(WriteKeyedPicture(file.path, 320, 48, kKeyGreen, 0));
      } else {
        ASSERT_TRUE(WriteTwoColourPicture(file.path, 8, 8, kKeyGreen, file.colour));
      }
    }
  }

  // Squares of 16 pixels from the top-left corner; the codes along row 0, void elsewhere.
  // Drawn and presented.
  void DrawRow(const std::vector<int>& codes, int floor) {
    // Every square is made void first, so only row 0 draws anything; with squares of 16 and zero
    // offsets, square x covers pixels x × 16 to x × 16 + 15.
    for (auto& column : Stage.Map) {
      for (int& square : column) square = kSquareVoid;
    }
    for (int x = 0; x < static_cast<int>(codes.size()); ++x) Stage.Map[x][0] = codes[x];
    Stage.Floor = floor;
    Stage.TileSize = 16;
    Stage.OffX = 0;
    Stage.OffY = 0;
    // Cleared before drawing so an earlier DrawRow leaves nothing behind.
    KitClearTarget(nullptr);
    Stage.DrawMap();
    KitPresentFrame();
  }

  // A square's first pixel (where its image is transparent) and last pixel (its image).
  static Rgb BoxPixel(int x) { return PixelAt(x * 16, 0); }
  static Rgb ImagePixel(int x) { return PixelAt(x * 16 + 15, 15); }

  HeadlessKit kit;
  TempDataDir dir;
};

// Void, hidden and the unknown codes 14 and -1 draw nothing over the background; the arrows and
// wander draw as floor, with the floor box and image.
TEST_F(MapView, EachCodeDrawsItsBoxAndImageOverTheBackground) {
  WriteTiles();
  LoadTileImages();
  // Checked before drawing: all nine images load without a message.
  EXPECT_EQ(KitTestMessageBoxLog(), std::vector<std::string>{});
  const Rgb background = kTileFiles[kBackgroundSlot].colour;
  const struct {
    int code;
    Rgb box;
    Rgb image;
  } cases[] = {
      {kSquareVoid, background, background},
      {kSquareFloor, kFloorBox, kTileFiles[1].colour},
      {kSquareWall, kMagentaBox, kTileFiles[0].colour},
      {kSquareHidden, background, background},
      {kSquareArrowDown, kFloorBox, kTileFiles[1].colour},
      {kSquareArrowLeft, kFloorBox, kTileFiles[1].colour},
      {kSquareArrowRight, kFloorBox, kTileFiles[1].colour},
      {kSquareArrowUp, kFloorBox, kTileFiles[1].colour},
      {kSquareWander, kFloorBox, kTileFiles[1].colour},
      {kSquareStairs, kMagentaBox, kTileFiles[7].colour},
      {kSquareTatami, kMagentaBox, kTileFiles[2].colour},
      {kSquareExit, kMagentaBox, kTileFiles[5].colour},
      {kSquareDecorRight, kMagentaBox, kTileFiles[3].colour},
      {kSquareDecorLeft, kMagentaBox, kTileFiles[4].colour},
      {14, background, background},
      {-1, background, background},
  };
  std::vector<int> codes;
  for (const auto& c : cases) codes.push_back(c.code);
  DrawRow(codes, 1);
  for (int x = 0; x < static_cast<int>(codes.size()); ++x) {
    EXPECT_EQ(BoxPixel(x), cases[x].box)
        << "code " << cases[x].code << " " << ToString(BoxPixel(x));
    EXPECT_EQ(ImagePixel(x), cases[x].image)
        << "code " << cases[x].code << " " << ToString(ImagePixel(x));
  }
  EXPECT_EQ(PixelAt(0, 16), background);  // the row below is void
}

TEST_F(MapView, StairsImageFollowsTheFloor) {
  WriteTiles();
  LoadTileImages();
  // Floor 3 has no stairs image, so the magenta box shows in the image's place too.
  const struct {
    int floor;
    Rgb image;
  } cases[] = {{1, kTileFiles[7].colour}, {2, kTileFiles[8].colour}, {3, kMagentaBox}};
  for (const auto& c : cases) {
    DrawRow({kSquareStairs}, c.floor);
    EXPECT_EQ(BoxPixel(0), kMagentaBox) << c.floor;
    EXPECT_EQ(ImagePixel(0), c.image) << c.floor << " " << ToString(ImagePixel(0));
  }
}

TEST_F(MapView, MissingImageStopsLoadingWithOneMessage) {
  WriteTiles(2);  // no graph/ttm.png
  // Slot 8 is set before ResetStage to show that it survives both the reset and the failed load.
  Stage.TileImages[8] = 77;
  ResetStage();
  LoadTileImages();
  // Loading stops at slot 2: slots 0 and 1 are loaded, slot 2 is set to -1, and slots 3 to 7 stay
  // at 0.
  EXPECT_EQ(KitTestMessageBoxLog(), std::vector<std::string>{"地形画像読み込み失敗"});
  EXPECT_GT(Stage.TileImages[0], 0);
  EXPECT_GT(Stage.TileImages[1], 0);
  EXPECT_EQ(Stage.TileImages[2], -1);
  for (int slot = 3; slot <= 7; ++slot) EXPECT_EQ(Stage.TileImages[slot], 0) << slot;
  EXPECT_EQ(Stage.TileImages[8], 77);

  // Boxes without images, and no background.
  DrawRow({kSquareTatami, kSquareStairs, kSquareDecorLeft, kSquareVoid, kSquareFloor}, 1);
  // Tatami, stairs and left decor now have no image (slot 2 is -1, slots 7 and 4 are 0), so their
  // box fills the whole square; void shows the clear colour because the background never loaded,
  // while floor keeps its image.
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(BoxPixel(x), kMagentaBox) << x;
    EXPECT_EQ(ImagePixel(x), kMagentaBox) << x;
  }
  EXPECT_EQ(BoxPixel(3), kClear);
  EXPECT_EQ(BoxPixel(4), kFloorBox);
  EXPECT_EQ(ImagePixel(4), kTileFiles[1].colour);
}

}  // namespace
