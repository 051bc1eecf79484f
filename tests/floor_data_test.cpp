// The floor loaders: maps and enemy lists from the castle's CSV files.
#include <gtest/gtest.h>

#include "game/characters.h"
#include "game/floor_data.h"
#include "game/stage.h"
#include "tests/support/test_support.h"

namespace {

TEST(ChangeFloor, OtherFloorsClearEveryEnemyAndKeepTheMap) {
  TempDataDir dir;
  for (const int floor : {0, 3, -1}) {
    for (Enemy_On_Stage& enemy : Enemies) enemy.state = kEnemyActive;
    Stage.Map[5][6] = kSquareExit;
    Stage.Floor = 1;
    ChangeFloor(floor);
    for (int slot = 0; slot < kEnemySlots; ++slot) EXPECT_EQ(Enemies[slot].state, 0) << slot;
    EXPECT_EQ(Stage.Map[5][6], kSquareExit);
    EXPECT_EQ(Stage.Map[1][1], kSquareWall);
    EXPECT_EQ(Stage.Floor, 1);
  }
}

TEST(FloorLoaders, OtherFloorsChangeNothing) {
  TempDataDir dir;
  Enemies[1].x = 9;
  Enemies[1].state = kEnemyActive;
  Stage.Map[2][0] = kSquareStairs;
  LoadStageMap(3);
  LoadEnemyData(3);
  LoadStageMap(0);
  LoadEnemyData(0);
  EXPECT_EQ(Stage.Map[2][0], kSquareStairs);
  EXPECT_EQ(Enemies[1].x, 9);
  EXPECT_EQ(Enemies[1].state, kEnemyActive);
}

TEST(FloorLoaders, MissingFilesGiveVoidSquaresAndAbsentSlots) {
  TempDataDir dir;  // holds no data file
  Enemies[3].x = 12;
  Enemies[3].kind = kEnemyWanderer;
  Enemies[30].state = kEnemyActive;
  ChangeFloor(1);
  for (int x = 0; x < kMapSize; ++x) {
    for (int y = 0; y < kMapSize; ++y) ASSERT_EQ(Stage.Map[x][y], kSquareVoid) << x << "," << y;
  }
  for (int slot = 0; slot < kEnemySlots; ++slot) EXPECT_EQ(Enemies[slot].state, 0) << slot;
  EXPECT_EQ(Enemies[3].x, 12);
  EXPECT_EQ(Enemies[3].kind, kEnemyWanderer);
}

}  // namespace
