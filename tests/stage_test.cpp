// The stage record: initial map, reset, camera, square reads, map drawing and images.
#include <gtest/gtest.h>

#include <climits>

#include "game/characters.h"
#include "game/input.h"
#include "game/stage.h"

namespace {

void ExpectInitialPattern(const Stage_Info& stage) {
  for (int x = 0; x < kMapSize; ++x) {
    for (int y = 0; y < kMapSize; ++y) {
      const int expected = (x % 2 == 1 && y % 2 == 1) ? kSquareWall : kSquareFloor;
      ASSERT_EQ(stage.Map[x][y], expected) << x << "," << y;
    }
  }
}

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

struct Zoom_Case {
  const char* name;
  int tileSize;
  int aCount;  // hold counters as the last refresh left them
  int sCount;
  int expected;
};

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
  for (const Zoom_Case& c : cases) {
    Stage.TileSize = c.tileSize;
    PadCount[PadConfig.A] = c.aCount;
    PadCount[PadConfig.S] = c.sCount;
    Stage.UpdateCamera();
    EXPECT_EQ(Stage.TileSize, c.expected) << c.name;
  }
}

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
  const int outside[][2] = {{-1, 0}, {64, 0}, {0, -1}, {0, 64}, {INT_MIN, 5}, {5, INT_MAX}};
  for (const auto& square : outside) {
    EXPECT_EQ(SquareCode(square[0], square[1]), kSquareVoid) << square[0] << "," << square[1];
  }
}

}  // namespace
