// The enemies on screen: picture by kind and facing, lightened field of view, spotter's mark.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/characters.h"
#include "game/enemies.h"
#include "game/stage.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/support/stage_fixture.h"
#include "tests/support/test_support.h"

namespace {

// Every square that nothing draws on reads back as exactly this clear colour, so an equality
// against it shows that nothing touched the square.
const Rgb kBackground = {20, 20, 20};
// The mark picture is one flat colour. Its blue of 40 differs from the blue of 90 that every
// TileColour has, so finding it on a square can only mean the mark was drawn there.
const Rgb kMark = {250, 200, 40};
// The fixture sheet is 4 by 4 pictures of this side, 128 pixels square. The failure test at the
// end relies on the same 16-picture layout.
constexpr int kSheetTile = 32;
// Additive grey 105 at parameter 100 adds 105 * 100 / 255 to each channel.
constexpr int kSightLift = 105 * 100 / 255;

// Each picture of the sheet is one flat colour that names its row and column.
Rgb TileColour(int row, int column) { return {30 + 60 * column, 30 + 60 * row, 90}; }

// Adds the sight lift `times` over. kSightLift is 105 * 100 / 255 = 41 in integer arithmetic, so
// the background 20 becomes 61 under one field of view and 102 where two overlap.
Rgb Lifted(const Rgb& colour, int times) {
  return {colour.r + times * kSightLift, colour.g + times * kSightLift,
          colour.b + times * kSightLift};
}

// Allows one step per channel, so a rounding difference between the kit's additive blend and the
// integer kSightLift still passes.
void ExpectNear(const Rgb& actual, const Rgb& expected, const char* what) {
  EXPECT_LE(std::abs(actual.r - expected.r), 1) << what << ": " << ToString(actual);
  EXPECT_LE(std::abs(actual.g - expected.g), 1) << what << ": " << ToString(actual);
  EXPECT_LE(std::abs(actual.b - expected.b), 1) << what << ": " << ToString(actual);
}

// Every test starts on a headless kit with a temporary data folder that holds the fixture sheet
// and mark. The images are loaded, the stage is set to 32-pixel squares with no offset, every
// enemy slot is reset and the target is cleared.
class EnemyDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kit_.started());
    // Pixel (x, y) takes the colour of row y / 32 and column x / 32. For example, pixel (70, 40)
    // is row 1, column 2, giving {150, 90, 90}, so the centre of a drawn figure tells which
    // picture was chosen.
    data_.WriteFile("graph/enemy.png", BmpFile(4 * kSheetTile, 4 * kSheetTile, [](int x, int y) {
                      return TileColour(y / kSheetTile, x / kSheetTile);
                    }));
    data_.WriteFile("graph/!.png", BmpFile(kSheetTile, kSheetTile, [](int, int) { return kMark; }));
    // Both files must exist before the load. The next assertion holds only if loading raised no
    // message box.
    LoadEnemyImages();
    ASSERT_TRUE(KitTestMessageBoxLog().empty());
    // The smallest-tile test reads square (5, 5) at pixels 40 to 47 for a tile of 8, which matches
    // square x starting at x times the tile size with these zero offsets.
    Stage.TileSize = 32;
    Stage.OffX = 0;
    Stage.OffY = 0;
    // Enemies is a global array shared across tests, so a slot left active by an earlier test
    // would otherwise be drawn here.
    for (Enemy_On_Stage& enemy : Enemies) enemy = Enemy_On_Stage();
    KitSetClearColour(kBackground.r, kBackground.g, kBackground.b);
    KitClearTarget(nullptr);
  }

  // The centre pixel of square (x, y) at the current tile size.
  static Rgb SquareCentre(int x, int y) {
    const Square_Rect rect = SquareRect(x, y);
    return PixelAt((rect.x1 + rect.x2) / 2, (rect.y1 + rect.y2) / 2);
  }

 private:
  HeadlessKit kit_;
  TempDataDir data_;
};

TEST_F(EnemyDrawing, PictureRowByKindAndColumnByFacing) {
  struct Picture_Case {
    int kind, dir, row, column;
  };
  // From these cases: still is row 0, both turning kinds row 1, arrow follower row 2, wanderer row
  // 3. Facing down is column 0, left 1, right 2, up 3. A kind or facing outside these falls back
  // to row 0 or column 0.
  const Picture_Case cases[] = {
      {kEnemyStill, kFacingDown, 0, 0},
      {kEnemyClockwise, kFacingRight, 1, 2},
      {kEnemyCounterClockwise, kFacingRight, 1, 2},  // the turning kinds look alike
      {kEnemyArrowFollower, kFacingLeft, 2, 1},
      {kEnemyWanderer, kFacingUp, 3, 3},
      {9, kFacingLeft, 0, 1},     // unknown kind: the still enemy's row
      {kEnemyWanderer, 7, 3, 0},  // unknown facing: the first column
      {-3, -1, 0, 0},
  };
  for (const Picture_Case& c : cases) {
    // Slot 1 is reused by every case, so the target is cleared each time; otherwise the previous
    // case's picture would still lie under the new one.
    KitClearTarget(nullptr);
    PlaceEnemy(1, 5, 5, c.kind, c.dir, kEnemyActive);
    DrawEnemies();
    KitPresentFrame();
    EXPECT_EQ(SquareCentre(5, 5), TileColour(c.row, c.column)) << c.kind << "/" << c.dir;
  }
}

// Facing right, the sight covers column 6, rows 4 to 6. The second part places an enemy facing
// left at (7, 5), which lights the same three squares, so each reads 102, not 61.
TEST_F(EnemyDrawing, SightLightensTheThreeSquaresInFrontAndAddsUpWhereItOverlaps) {
  PlaceEnemy(1, 5, 5, kEnemyStill, kFacingRight, kEnemyActive);
  DrawEnemies();
  KitPresentFrame();
  for (int y : {4, 5, 6}) ExpectNear(SquareCentre(6, y), Lifted(kBackground, 1), "in front");
  EXPECT_EQ(SquareCentre(5, 5), TileColour(0, 2));  // the figure covers its own square's light
  // Behind, beside, one square beyond the lit column, and diagonally behind must all stay unlit.
  for (const Map_Square& beside :
       {Map_Square{4, 5}, Map_Square{5, 4}, Map_Square{5, 6}, Map_Square{7, 5}, Map_Square{4, 4}}) {
    EXPECT_EQ(SquareCentre(beside.x, beside.y), kBackground) << beside.x << "," << beside.y;
  }

  KitClearTarget(nullptr);
  // Slot 1 is still placed, so both enemies draw in this pass.
  PlaceEnemy(2, 7, 5, kEnemyStill, kFacingLeft, kEnemyActive);
  DrawEnemies();
  KitPresentFrame();
  for (int y : {4, 5, 6}) ExpectNear(SquareCentre(6, y), Lifted(kBackground, 2), "shared");
}

TEST_F(EnemyDrawing, FacingOutOfRangeLightensItsOwnSquareOnly) {
  // With facing 5 no square in front is lit. The enemy's own square is skipped because its figure
  // covers it.
  PlaceEnemy(1, 5, 5, kEnemyStill, 5, kEnemyActive);
  DrawEnemies();
  KitPresentFrame();
  for (int x = 4; x <= 6; ++x) {
    for (int y = 4; y <= 6; ++y) {
      if (x == 5 && y == 5) continue;
      EXPECT_EQ(SquareCentre(x, y), kBackground) << x << "," << y;
    }
  }
}

TEST_F(EnemyDrawing, SpotterCarriesTheMarkOnTheSquareAbove) {
  PlaceEnemy(1, 5, 5, kEnemyStill, kFacingDown, kEnemySpotter);
  PlaceEnemy(2, 10, 5, kEnemyStill, kFacingDown, kEnemyActive);
  // Placed on row 0, the spotter's mark would fall on row -1, outside the map. The test only needs
  // drawing to carry on without harm.
  PlaceEnemy(3, 14, 0, kEnemyStill, kFacingUp, kEnemySpotter);  // mark above the map: harmless
  DrawEnemies();
  KitPresentFrame();
  EXPECT_EQ(SquareCentre(5, 4), kMark);
  ExpectNear(SquareCentre(5, 6), Lifted(kBackground, 1), "spotter keeps its sight");
  // The active enemy in slot 2 carries no mark.
  EXPECT_EQ(SquareCentre(10, 4), kBackground);
}

TEST_F(EnemyDrawing, AbsentSlotsDrawNothingAndBlendingEndsOpaque) {
  PlaceEnemy(0, 5, 5, kEnemyWanderer, kFacingDown, kEnemyAbsent);
  PlaceEnemy(7, 8, 8, kEnemyWanderer, kFacingDown, kEnemyAbsent);
  DrawEnemies();
  // DrawSight called straight on an absent slot must also draw nothing. Square (8, 9) would be in
  // front of it when facing down.
  Enemies[7].DrawSight();
  KitPresentFrame();
  EXPECT_EQ(SquareCentre(5, 5), kBackground);
  EXPECT_EQ(SquareCentre(8, 9), kBackground);

  PlaceEnemy(1, 2, 2, kEnemyStill, kFacingDown, kEnemyActive);
  DrawEnemies();
  // Drawing after DrawEnemies must give exactly grey 100, not 100 plus the background. This holds
  // only if DrawEnemies leaves the kit in opaque mode.
  KitFillBox(300, 300, 310, 310, KitPackColour(100, 100, 100), 1);  // must not add up
  KitPresentFrame();
  EXPECT_EQ(PixelAt(305, 305), (Rgb{100, 100, 100}));
}

TEST_F(EnemyDrawing, SmallestTileShrinksFigureAndSight) {
  // At 8 pixels a square, (5, 5) spans pixels 40 to 47. Sight facing right covers x 48 to 55 over
  // rows 4 to 6, which is y 32 to 55. Pixel (56, 44) lies one square beyond that, and (39, 44)
  // lies one square behind the enemy.
  Stage.TileSize = 8;
  PlaceEnemy(1, 5, 5, kEnemyArrowFollower, kFacingRight, kEnemyActive);
  DrawEnemies();
  KitPresentFrame();
  EXPECT_EQ(PixelAt(40, 40), TileColour(2, 2));
  EXPECT_EQ(PixelAt(47, 47), TileColour(2, 2));
  ExpectNear(PixelAt(48, 36), Lifted(kBackground, 1), "sight");
  ExpectNear(PixelAt(55, 55), Lifted(kBackground, 1), "sight");
  EXPECT_EQ(PixelAt(56, 44), kBackground);
  EXPECT_EQ(PixelAt(39, 44), kBackground);
}

// Without a sheet, one message is shown and the mark is not loaded, so the 77 placed in
// ExclamationImage survives. With only the sheet, the mark's failure gives the same single message
// and leaves -1. The sheet is still cut, and its 16th picture has a handle.
TEST(EnemyImages, FailuresAreShownOnceAndStopTheLoad) {
  HeadlessKit kit;
  {
    TempDataDir empty;
    ExclamationImage = 77;
    LoadEnemyImages();  // no sheet: the mark is not tried
    EXPECT_EQ(KitTestMessageBoxLog(), std::vector<std::string>{"敵画像読み込み失敗"});
    EXPECT_EQ(ExclamationImage, 77);
  }
  // The log is cleared so the second half counts only its own messages.
  KitTestClearMessageBoxLog();
  TempDataDir sheetOnly;
  sheetOnly.WriteFile("graph/enemy.png", BmpFile(128, 128, [](int, int) { return kMark; }));
  LoadEnemyImages();
  EXPECT_EQ(KitTestMessageBoxLog(), std::vector<std::string>{"敵画像読み込み失敗"});
  EXPECT_EQ(ExclamationImage, -1);
  EXPECT_GT(EnemyImages[15], 0);
}

}  // namespace
