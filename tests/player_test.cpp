// The ninja's turn: which press counts, what stops a step, what counts as a turn.
#include <gtest/gtest.h>

#include <vector>

#include "game/characters.h"
#include "game/input.h"
#include "game/stage.h"

namespace {

void FillMap(int code) {
  for (auto& column : Stage.Map) {
    for (int& square : column) square = code;
  }
}

struct Press {
  int Pad_Config::*button;
  int count;  // 1 pressed at this refresh, above 1 held
};

class PlayerTurn : public ::testing::Test {
 protected:
  void SetUp() override {
    FillMap(kSquareFloor);
    Stage.Phase = 0;
    Player.x = 10;
    Player.y = 10;
    Player.dir = kFacingDown;
    Player.moved = 0;
    Player.turns = 0;
  }

  static void TakeTurn(const std::vector<Press>& presses) {
    for (int& count : PadCount) count = 0;
    for (const Press& press : presses) PadCount[PadConfig.*press.button] = press.count;
    Player.Move();
  }
};

struct Press_Case {
  const char* name;
  std::vector<Press> presses;
  int wallX, wallY;  // a wall square, or -1
  int x, y, dir, moved;
};

TEST_F(PlayerTurn, FirstFreshPressInButtonOrderIsTheOnlyOneActedOn) {
  const Press_Case cases[] = {
      {"right beats up", {{&Pad_Config::Up, 1}, {&Pad_Config::Right, 1}}, -1, -1, 11, 10, kFacingRight, 1},
      {"right into a wall loses the up press", {{&Pad_Config::Up, 1}, {&Pad_Config::Right, 1}}, 11, 10, 10, 10, kFacingRight, 0},
      {"left beats down", {{&Pad_Config::Down, 1}, {&Pad_Config::Left, 1}}, -1, -1, 9, 10, kFacingLeft, 1},
      {"down beats up", {{&Pad_Config::Up, 1}, {&Pad_Config::Down, 1}}, -1, -1, 10, 11, kFacingDown, 1},
      {"up beats the wait", {{&Pad_Config::X, 1}, {&Pad_Config::Up, 1}}, -1, -1, 10, 9, kFacingUp, 1},
      {"up into a wall loses the wait", {{&Pad_Config::X, 1}, {&Pad_Config::Up, 1}}, 10, 9, 10, 10, kFacingUp, 0},
      {"the wait keeps square and facing", {{&Pad_Config::X, 1}}, -1, -1, 10, 10, kFacingDown, 1},
      {"a held direction does nothing", {{&Pad_Config::Right, 2}}, -1, -1, 10, 10, kFacingDown, 0},
      {"a held direction leaves a fresh one its turn", {{&Pad_Config::Right, 5}, {&Pad_Config::Left, 1}}, -1, -1, 9, 10, kFacingLeft, 1},
      {"a held wait does nothing", {{&Pad_Config::X, 3}}, -1, -1, 10, 10, kFacingDown, 0},
      {"no press", {}, -1, -1, 10, 10, kFacingDown, 0},
  };
  for (const Press_Case& c : cases) {
    SetUp();
    if (c.wallX >= 0) Stage.Map[c.wallX][c.wallY] = kSquareWall;
    TakeTurn(c.presses);
    EXPECT_EQ(Player.x, c.x) << c.name;
    EXPECT_EQ(Player.y, c.y) << c.name;
    EXPECT_EQ(Player.dir, c.dir) << c.name;
    EXPECT_EQ(Player.moved, c.moved) << c.name;
  }
}

TEST_F(PlayerTurn, VoidWallAndTheMapEdgeOnlyTurnTheNinja) {
  struct Block_Case {
    const char* name;
    int startX, startY;
    int Pad_Config::*button;
    int blockX, blockY, blockCode;  // a square to block, or blockX -1 at the map's edge
    int dir;
  };
  const Block_Case cases[] = {
      {"wall", 10, 10, &Pad_Config::Left, 9, 10, kSquareWall, kFacingLeft},
      {"void", 10, 10, &Pad_Config::Down, 10, 11, kSquareVoid, kFacingDown},
      {"right edge", 63, 5, &Pad_Config::Right, -1, 0, 0, kFacingRight},
      {"left edge", 0, 5, &Pad_Config::Left, -1, 0, 0, kFacingLeft},
      {"top edge", 5, 0, &Pad_Config::Up, -1, 0, 0, kFacingUp},
      {"bottom edge", 5, 63, &Pad_Config::Down, -1, 0, 0, kFacingDown},
  };
  for (const Block_Case& c : cases) {
    SetUp();
    Stage.Phase = 1;
    Player.x = c.startX;
    Player.y = c.startY;
    Player.dir = (c.dir == kFacingUp) ? kFacingDown : kFacingUp;
    if (c.blockX >= 0) Stage.Map[c.blockX][c.blockY] = c.blockCode;
    TakeTurn({{c.button, 1}});
    EXPECT_EQ(Player.x, c.startX) << c.name;
    EXPECT_EQ(Player.y, c.startY) << c.name;
    EXPECT_EQ(Player.dir, c.dir) << c.name;
    EXPECT_EQ(Player.moved, 0) << c.name;
    EXPECT_EQ(Player.turns, 0) << c.name;
  }
}

TEST_F(PlayerTurn, EveryCodeButVoidAndWallIsWalkable) {
  for (int code : {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, -5}) {
    SetUp();
    Stage.Map[11][10] = code;
    TakeTurn({{&Pad_Config::Right, 1}});
    EXPECT_EQ(Player.x, 11) << code;
    EXPECT_EQ(Player.moved, 1) << code;
  }
}

TEST_F(PlayerTurn, StepsAndWaitsCountOnlyDuringTheEscape) {
  for (int phase : {0, 1}) {
    SetUp();
    Stage.Phase = phase;
    TakeTurn({{&Pad_Config::Right, 1}});
    TakeTurn({{&Pad_Config::X, 1}});
    TakeTurn({{&Pad_Config::X, 2}});  // held: no second wait
    EXPECT_EQ(Player.turns, phase == 1 ? 2 : 0) << phase;
  }
}

TEST_F(PlayerTurn, EnemiesDoNotBlockTheNinja) {
  Enemies[3].x = 10;
  Enemies[3].y = 11;
  Enemies[3].state = kEnemyActive;
  TakeTurn({{&Pad_Config::Down, 1}});
  EXPECT_EQ(Player.y, 11);
  EXPECT_EQ(Player.moved, 1);
}

}  // namespace
