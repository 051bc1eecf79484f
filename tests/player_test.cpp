// The ninja's turn: which press counts, what stops a step, what counts as a turn.
#include "game/player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/characters.h"
#include "game/input.h"
#include "game/stage.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/support/stage_fixture.h"
#include "tests/support/test_support.h"

namespace {

// One button's state for a turn: a member pointer picks which Pad_Config field holds the button's
// index into PadCount, and count is the value stored there.
struct Press {
  int Pad_Config::*button;
  int count;  // 1 pressed at this refresh, above 1 held
};

// Each case starts from an all-floor map with the ninja on square 10,10 facing down, no move made
// and no turns counted, in phase 0.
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

  // Zeroing every count first keeps presses from an earlier turn from leaking in. For example,
  // {&Pad_Config::Right, 1} sets PadCount[PadConfig.Right] to 1 before the single Move.
  static void TakeTurn(const std::vector<Press>& presses) {
    for (int& count : PadCount) count = 0;
    for (const Press& press : presses) PadCount[PadConfig.*press.button] = press.count;
    Player.Move();
  }
};

// The state expected after one turn; wallX of -1 leaves the map all floor.
struct Press_Case {
  const char* name;
  std::vector<Press> presses;
  int wallX, wallY;  // a wall square, or -1
  int x, y, dir, moved;
};

// The wall cases show that the winning press is spent even when its step fails: the facing
// changes, moved stays 0, and the losing press is not tried instead.
TEST_F(PlayerTurn, FirstFreshPressInButtonOrderIsTheOnlyOneActedOn) {
  const Press_Case cases[] = {
      {"right beats up",
       {{&Pad_Config::Up, 1}, {&Pad_Config::Right, 1}},
       -1,
       -1,
       11,
       10,
       kFacingRight,
       1},
      {"right into a wall loses the up press",
       {{&Pad_Config::Up, 1}, {&Pad_Config::Right, 1}},
       11,
       10,
       10,
       10,
       kFacingRight,
       0},
      {"left beats down",
       {{&Pad_Config::Down, 1}, {&Pad_Config::Left, 1}},
       -1,
       -1,
       9,
       10,
       kFacingLeft,
       1},
      {"down beats up",
       {{&Pad_Config::Up, 1}, {&Pad_Config::Down, 1}},
       -1,
       -1,
       10,
       11,
       kFacingDown,
       1},
      {"up beats the wait",
       {{&Pad_Config::X, 1}, {&Pad_Config::Up, 1}},
       -1,
       -1,
       10,
       9,
       kFacingUp,
       1},
      {"up into a wall loses the wait",
       {{&Pad_Config::X, 1}, {&Pad_Config::Up, 1}},
       10,
       9,
       10,
       10,
       kFacingUp,
       0},
      {"the wait keeps square and facing", {{&Pad_Config::X, 1}}, -1, -1, 10, 10, kFacingDown, 1},
      {"a held direction does nothing", {{&Pad_Config::Right, 2}}, -1, -1, 10, 10, kFacingDown, 0},
      {"a held direction leaves a fresh one its turn",
       {{&Pad_Config::Right, 5}, {&Pad_Config::Left, 1}},
       -1,
       -1,
       9,
       10,
       kFacingLeft,
       1},
      {"a held wait does nothing", {{&Pad_Config::X, 3}}, -1, -1, 10, 10, kFacingDown, 0},
      {"no press", {}, -1, -1, 10, 10, kFacingDown, 0},
  };
  // TEST_F runs SetUp once, so each case calls it again; without that, the square and facing from
  // the previous case would carry over.
  for (const Press_Case& c : cases) {
    SetUp();
    // The map is indexed [x][y], so 11,10 is the square to the right of 10,10.
    if (c.wallX >= 0) Stage.Map[c.wallX][c.wallY] = kSquareWall;
    TakeTurn(c.presses);
    EXPECT_EQ(Player.x, c.x) << c.name;
    EXPECT_EQ(Player.y, c.y) << c.name;
    EXPECT_EQ(Player.dir, c.dir) << c.name;
    EXPECT_EQ(Player.moved, c.moved) << c.name;
  }
}

// In phase 1 a step would add to turns, so a turns count of 0 shows that a blocked press costs
// nothing while still turning the ninja.
TEST_F(PlayerTurn, VoidWallAndTheMapEdgeOnlyTurnTheNinja) {
  struct Block_Case {
    const char* name;
    int startX, startY;
    int Pad_Config::*button;
    // The edge cases start on x or y 0 or 63 and block nothing on the map.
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
    // The start facing is up, or down when the expected facing is up, so the turn is always
    // visible.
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
  // The list leaves out 0 and 2 and includes a negative code; each one, placed right of the ninja,
  // must let him step onto it.
  for (int code : {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, -5}) {
    SetUp();
    Stage.Map[11][10] = code;
    TakeTurn({{&Pad_Config::Right, 1}});
    EXPECT_EQ(Player.x, 11) << code;
    EXPECT_EQ(Player.moved, 1) << code;
  }
}

// There are three turns: a step, a fresh wait, and a held wait that does nothing. That gives 2
// counted turns in phase 1 and none in phase 0.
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

// An active enemy stands on the square below, and the ninja still steps onto it.
TEST_F(PlayerTurn, EnemiesDoNotBlockTheNinja) {
  Enemies[3].x = 10;
  Enemies[3].y = 11;
  Enemies[3].state = kEnemyActive;
  TakeTurn({{&Pad_Config::Down, 1}});
  EXPECT_EQ(Player.y, 11);
  EXPECT_EQ(Player.moved, 1);
}

// This grey differs from every sheet and king colour, so an undrawn pixel can be told apart.
const Rgb kBackground = {20, 20, 20};
const Rgb kKingColour = {200, 180, 20};
// The ninja sheet: one flat colour per facing, left to right down, left, right, up.
Rgb FacingColour(int dir) { return {40 + 50 * dir, 60, 160}; }

// The sheet is 128 by 32 and split into four 32-pixel columns, one flat colour each. An empty
// message box log means both loads went through. With tiles of 32 and no offset, square x,y covers
// pixels x*32 to x*32+31.
class FigureDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kit_.started());
    data_.WriteFile("graph/ninja.png",
                    BmpFile(128, 32, [](int x, int) { return FacingColour(x / 32); }));
    data_.WriteFile("graph/king.png", BmpFile(32, 32, [](int, int) { return kKingColour; }));
    LoadKingImage();
    LoadPlayerImages();
    ASSERT_TRUE(KitTestMessageBoxLog().empty());
    Stage.TileSize = 32;
    Stage.OffX = 0;
    Stage.OffY = 0;
    KitSetClearColour(kBackground.r, kBackground.g, kBackground.b);
    KitClearTarget(nullptr);
  }

 private:
  HeadlessKit kit_;
  TempDataDir data_;
};

// Square 3,2 covers pixels 96 to 127 across and 64 to 95 down. Both corners are checked, and
// 128,64 is the next square, still background.
TEST_F(FigureDrawing, NinjaShowsThePictureOfItsFacingOnItsSquare) {
  Player.x = 3;
  Player.y = 2;
  for (int dir : {kFacingDown, kFacingLeft, kFacingRight, kFacingUp}) {
    Player.dir = dir;
    Player.Draw();
    KitPresentFrame();
    EXPECT_EQ(PixelAt(96, 64), FacingColour(dir)) << dir;
    EXPECT_EQ(PixelAt(127, 95), FacingColour(dir)) << dir;
  }
  EXPECT_EQ(PixelAt(128, 64), kBackground);
}

TEST_F(FigureDrawing, KingIsDrawnOnlyOnFloorTwoBeforeTheKill) {
  struct King_Case {
    int floor, phase;
    bool drawn;
  };
  for (const King_Case& c : {King_Case{2, 0, true}, King_Case{1, 0, false}, King_Case{2, 1, false},
                             King_Case{1, 1, false}}) {
    // Each case clears the target so a king drawn by an earlier case cannot pass a later one.
    KitClearTarget(nullptr);
    Stage.Floor = c.floor;
    Stage.Phase = c.phase;
    King.Draw();
    KitPresentFrame();
    EXPECT_EQ(PixelAt(7 * 32 + 5, 5 * 32 + 5), c.drawn ? kKingColour : kBackground)
        << c.floor << "/" << c.phase;
  }
}

// The data folder is empty, so each loader shows one message in call order, and the king's handle
// stays -1.
TEST(FigureImages, MissingFilesAreShownAndLeaveTheBadHandle) {
  HeadlessKit kit;
  TempDataDir empty;
  LoadKingImage();
  LoadPlayerImages();
  EXPECT_EQ(KitTestMessageBoxLog(),
            (std::vector<std::string>{"王様画像読み込み失敗", "プレイヤー画像読み込み失敗"}));
  EXPECT_EQ(King.image, -1);
}

}  // namespace
