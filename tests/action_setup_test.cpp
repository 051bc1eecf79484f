// The action mini-game's set-up: what every encounter starts from.
#include "game/action_setup.h"

#include <gtest/gtest.h>

#include <vector>

#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/action_test_world.h"
#include "tests/support/test_support.h"

namespace {

// The platforms that are active, as (x, y, half width), fixed ones first.
struct Placed_Block {
  double x, y, halfW;
  bool operator==(const Placed_Block& o) const { return x == o.x && y == o.y && halfW == o.halfW; }
};

// Collects the active slots of one platform array in slot order. It checks along the way that
// every active platform has a half height of 8, so the comparisons need only x, y and half width.
std::vector<Placed_Block> ActiveBlocks(const Action_Block* blocks) {
  std::vector<Placed_Block> placed;
  for (int i = 0; i < kBlockSlots; ++i) {
    if (blocks[i].Active) {
      EXPECT_EQ(blocks[i].HalfH, 8.0);
      placed.push_back({blocks[i].X, blocks[i].Y, blocks[i].HalfW});
    }
  }
  return placed;
}

// Dirties everything that set-up must put right, as a finished mini-game leaves it.
void LeaveAPlayedGame() {
  // Each value differs from what InitAction sets (X 900 against 320, facing left against right),
  // so any field that set-up forgets shows as a failure.
  ActionPlayer = {900, 100, 32, 8, -5, kActionFacingLeft, false};
  for (Action_Object& o : Sushi) o = ActiveObject(50, 50, 3);
  for (Action_Object& o : TimeItems) o = ActiveObject(70, 70, 0, 0, 4);
  for (Action_Object& o : Shuriken) o = ActiveObject(60, 60);
  for (Action_Object& o : Kunai) o = ActiveObject(60, 60);
  for (Action_Object& o : Bombs) o = ActiveObject(60, 60, 40);
  for (Action_Block& b : FixedBlocks) b = ActiveBlock(1, 2, 3);
  for (Action_Block& b : MovingBlocks) b = ActiveBlock(1, 2, 3);
  // SushiLife and ScrollX are dirtied too, so that EveryEncounterStartsFresh can show set-up
  // leaves them alone.
  SushiLife[4] = 77;
  SushiCount = 3;
  ActionTime = 1800;
  ActionEnded = 1;
  ActionEndCount = 120;
  ScrollX = 412.5;
}

// Bombs keep their radius of 40 and FixedBlocks[3] keeps its X of 1, so only the Active flags
// change. Sushi and time items stay active because this call leaves them alone.
TEST(ActionSetUp, ClearActionObjectsTouchesOnlyActiveFlagsOfPlatformsAndHazards) {
  LeaveAPlayedGame();
  ClearActionObjects();
  for (const Action_Block& b : FixedBlocks) EXPECT_FALSE(b.Active);
  for (const Action_Block& b : MovingBlocks) EXPECT_FALSE(b.Active);
  for (const Action_Object& o : Shuriken) EXPECT_FALSE(o.Active);
  for (const Action_Object& o : Kunai) EXPECT_FALSE(o.Active);
  for (const Action_Object& o : Bombs) {
    EXPECT_FALSE(o.Active);
    EXPECT_EQ(o.R, 40.0);
  }
  for (const Action_Object& o : Sushi) EXPECT_TRUE(o.Active);
  for (const Action_Object& o : TimeItems) EXPECT_TRUE(o.Active);
  EXPECT_EQ(FixedBlocks[3].X, 1.0);
}

// All fixed slots start active. The whole active list must equal the five expected platforms, so
// every other slot has to be switched off.
TEST(ActionSetUp, SetBlockLayoutPlacesLayoutOne) {
  for (Action_Block& b : FixedBlocks) b = ActiveBlock(1, 2, 3);
  SetBlockLayout();
  const std::vector<Placed_Block> expected = {
      {320, 300, 100}, {660, 200, 200}, {1000, 300, 100}, {160, 150, 100}, {1160, 150, 100}};
  EXPECT_EQ(ActiveBlocks(FixedBlocks), expected);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(FixedBlocks[i].Active);
}

// The ninja starts at (320, 438) and is marked airborne, which is why the first UpdateAction lands
// him instead of letting him jump.
TEST(ActionSetUp, EveryEncounterStartsFresh) {
  LeaveAPlayedGame();
  InitAction();
  EXPECT_EQ(SushiCount, 0);
  EXPECT_EQ(ActionTime, 0);
  EXPECT_EQ(ActionEnded, 0);
  EXPECT_EQ(ActionEndCount, 0);
  EXPECT_EQ(ActionPlayer.X, 320.0);
  EXPECT_EQ(ActionPlayer.Y, 438.0);
  EXPECT_EQ(ActionPlayer.R, 32.0);
  EXPECT_EQ(ActionPlayer.VX, 0.0);
  EXPECT_EQ(ActionPlayer.VY, 0.0);
  EXPECT_EQ(ActionPlayer.Facing, kActionFacingRight);
  EXPECT_TRUE(ActionPlayer.Airborne);
  // Sushi get their radius of 8 back, even though the played game left 3.
  for (const Action_Object& o : Sushi) {
    EXPECT_FALSE(o.Active);
    EXPECT_EQ(o.R, 8.0);
  }
  for (const Action_Object& o : Shuriken) EXPECT_FALSE(o.Active);
  for (const Action_Object& o : Kunai) EXPECT_FALSE(o.Active);
  for (const Action_Object& o : Bombs) EXPECT_FALSE(o.Active);
  // Our choice: time items still falling from the last encounter do not carry over.
  for (const Action_Object& o : TimeItems) EXPECT_FALSE(o.Active);
  // Left as the last mini-game left them.
  EXPECT_EQ(SushiLife[4], 77);
  EXPECT_EQ(ScrollX, 412.5);
  // Exactly one layout: fixed platforms or moving ones, never both.
  const bool fixed = !ActiveBlocks(FixedBlocks).empty();
  const bool moving = !ActiveBlocks(MovingBlocks).empty();
  EXPECT_NE(fixed, moving);
}

}  // namespace

namespace {

// The layouts with their random draws: the layout (bound 3), and for layout 3 the
// wide platform's speed (bound 3, plus 1).
struct Layout_Case {
  int layout;
  int speedDraw;  // layout 3 only
  std::vector<Placed_Block> fixed;
  std::vector<Placed_Block> moving;
};

// Layout 0 is a grid of 20 platforms, each 200 wide. It has 5 columns 330 apart from x = 0, and 4
// rows from y = 50 down in steps of 100.
std::vector<Placed_Block> GridLayout() {
  std::vector<Placed_Block> grid;
  for (int column = 0; column < 5; ++column) {
    for (int row = 0; row < 4; ++row) grid.push_back({column * 330.0, row * 100.0 + 50, 100});
  }
  return grid;
}

TEST(ActionSetUp, EachLayoutWithItsRandomDraws) {
  HeadlessKit kit;
  const std::vector<Placed_Block> layoutOne = {
      {320, 300, 100}, {660, 200, 200}, {1000, 300, 100}, {160, 150, 100}, {1160, 150, 100}};
  const std::vector<Placed_Block> sliding = {{320, 300, 100}, {660, 200, 100}, {1000, 300, 100}};
  const std::vector<Placed_Block> wide = {{660, 280, 660}};
  const Layout_Case cases[] = {
      {0, -1, GridLayout(), {}}, {1, -1, layoutOne, {}}, {2, -1, {}, sliding}, {3, 0, {}, wide},
      {3, 1, {}, wide},          {3, 2, {}, wide},       {3, 3, {}, wide},
  };
  for (const Layout_Case& c : cases) {
    // SeedGiving finds the first seed whose first draws give this layout and, for layout 3, this
    // speed, so every case is forced.
    const std::uint32_t seed =
        (c.layout == 3) ? SeedGiving({{3, 3}, {3, c.speedDraw}}) : SeedGiving({{3, c.layout}});
    LeaveAPlayedGame();
    // Speeds of 9 on every moving slot show which speeds set-up writes and which it leaves alone.
    for (Action_Block& b : MovingBlocks) b.VX = b.VY = 9;  // motion of an earlier game
    KitTestSetRandomSeed(seed);
    InitAction();

    // Replaying the seed and skipping the draws set-up should use lets the next KitRandom call
    // prove it used exactly one draw, or two for layout 3.
    Expected_Draws draws(seed);
    // Next(3) yields 0 to 3, because the 32-bit output is scaled by n + 1, so bound 3 covers the
    // four layouts.
    draws.Next(3);
    if (c.layout == 3) draws.Next(3);
    EXPECT_EQ(KitRandom(1000000), draws.Next(1000000)) << "draws used by layout " << c.layout;

    EXPECT_EQ(ActiveBlocks(FixedBlocks), c.fixed) << c.layout;
    EXPECT_EQ(ActiveBlocks(MovingBlocks), c.moving) << c.layout;
    if (c.layout == 2) {
      // Layout 2 sets one speed per block, each 3: slot 0 slides right, slot 1 down and slot 2
      // left.
      EXPECT_EQ(MovingBlocks[0].VX, 3.0);
      EXPECT_EQ(MovingBlocks[1].VY, 3.0);
      EXPECT_EQ(MovingBlocks[2].VX, -3.0);
      EXPECT_EQ(MovingBlocks[0].VY, 9.0);  // the speed it does not name stays
      for (int i = 0; i < 3; ++i) EXPECT_TRUE(MovingBlocks[i].Active);
    }
    if (c.layout == 3) {
      EXPECT_TRUE(MovingBlocks[3].Active);
      // A speed draw of 0 to 3 becomes a downward speed of 1 to 4, while VX keeps the 9 from
      // before.
      EXPECT_EQ(MovingBlocks[3].VY, c.speedDraw + 1.0);
      EXPECT_EQ(MovingBlocks[3].VX, 9.0);
    }
  }
}

}  // namespace

namespace {

TEST(ActionSetUp, LoadsEveryShippedPictureAndSound) {
  HeadlessKit kit;
  ShippedDataDir data;
  InitAction();
  // These are the two player frames, the wallpaper, five object pictures and two sounds. Each
  // handle must be positive, and the two player frames must differ.
  const int handles[] = {ActionPlayerImages[0],
                         ActionPlayerImages[1],
                         ActionWallpaperImage,
                         SushiImage,
                         TimeItemImage,
                         ShurikenImage,
                         KunaiImage,
                         BombImage,
                         ExplosionSound,
                         ItemSound};
  for (int i = 0; i < 10; ++i) EXPECT_GT(handles[i], 0) << i;
  EXPECT_NE(ActionPlayerImages[0], ActionPlayerImages[1]);
}

}  // namespace
