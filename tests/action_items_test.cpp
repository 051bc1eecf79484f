// Sushi, time items, shuriken, kunai darts, bombs and the end test.
#include "game/action_items.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "game/action_update.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/action_test_world.h"
#include "tests/support/test_support.h"

namespace {

class ActionItems : public ::testing::Test {
 protected:
  // Update calls then spawn nothing unless a test sets ActionTime itself.
  void SetUp() override { ActionTime = kNoSpawnTime; }
};

// The player stands at (320, 438) with radius 32.
struct Hit_Case {
  // dx and dy are offsets from the player's centre; r is the object's radius.
  const char* name;
  double dx, dy, r;
  bool hits;
};

// A hit is a distance of at most 32 + r. A sushi (r 8) hits at 40, including at (24, -32), since
// sqrt(576 + 1024) = 40. A dart (r 0) hits at 32, a falling bomb (r 5) at 37, and the last blast
// (r 81) at 113.
TEST_F(ActionItems, HitTestCountsTouchingCircles) {
  const Hit_Case cases[] = {
      {"sushi at 40", 40, 0, 8, true},
      {"sushi at 40 on a slant", 24, -32, 8, true},
      {"sushi beyond 40", 40.0001, 0, 8, false},
      {"dart at 32", 0, 32, 0, true},
      {"dart beyond 32", -32.0001, 0, 0, false},
      {"falling bomb at 37", 37, 0, 5, true},
      {"falling bomb beyond 37", 0, -37.001, 5, false},
      {"last blast at 113", -113, 0, 81, true},
      {"last blast beyond 113", 113.001, 0, 81, false},
  };
  for (const Hit_Case& c : cases) {
    const Action_Object object = ActiveObject(320 + c.dx, 438 + c.dy, c.r);
    EXPECT_EQ(ObjectHitsPlayer(object), c.hits) << c.name;
  }
}

// Counts UpdateSushi calls until slot 0 goes inactive, capped at 1000 so a sushi that never leaves
// cannot hang the test.
int FramesUntilSushiLeaves(int lifeBefore) {
  ClearActionWorld();
  ActionTime = kNoSpawnTime;
  Sushi[0] = ActiveObject(1000, 100, 8);
  SushiLife[0] = lifeBefore;
  int frames = 0;
  while (Sushi[0].Active && frames < 1000) {
    UpdateSushi();
    ++frames;
  }
  return frames;
}

// The counter advances before the test. From 0 it leaves at 180. From 180 it first becomes 181 and
// so runs to 360. From 359 one frame takes it to 360, which the last check reads.
TEST_F(ActionItems, SushiLeavesWhenItsSlotCounterReachesAMultipleOf180) {
  EXPECT_EQ(FramesUntilSushiLeaves(0), 180);
  EXPECT_EQ(FramesUntilSushiLeaves(50), 130);
  EXPECT_EQ(FramesUntilSushiLeaves(180), 180);
  EXPECT_EQ(FramesUntilSushiLeaves(359), 1);
  EXPECT_EQ(SushiLife[0], 360);
}

// The counter reaches 180 in this frame and the sushi leaves, yet (330, 420) is about 20.6 from
// the player, so the sushi is still counted.
TEST_F(ActionItems, SushiTouchedInItsLeavingFrameStillCounts) {
  Sushi[3] = ActiveObject(330, 420, 8);
  SushiLife[3] = 179;
  UpdateSushi();
  EXPECT_FALSE(Sushi[3].Active);
  EXPECT_EQ(SushiCount, 1);
  EXPECT_EQ(SushiLife[3], 180);
}

// Collection does not reset the counter, so it stands at 41. The slot's next sushi lives 180 - 41
// = 139 frames.
TEST_F(ActionItems, CollectingASushiLeavesItsCounterWhereItStood) {
  Sushi[0] = ActiveObject(320, 438, 8);
  SushiLife[0] = 40;
  UpdateSushi();
  EXPECT_EQ(SushiCount, 1);
  EXPECT_EQ(SushiLife[0], 41);
  // The next sushi of the slot lives only what the counter still lacked.
  EXPECT_EQ(FramesUntilSushiLeaves(41), 139);
}

// The game ends only at exactly 5. Jumping from 4 to 6 in one frame, and then reaching 7, ends
// nothing.
TEST_F(ActionItems, TwoSushiInOneFrameMakeSixAndPlayGoesOn) {
  SushiCount = 4;
  Sushi[0] = ActiveObject(300, 438, 8);
  Sushi[1] = ActiveObject(340, 438, 8);
  UpdateActionObjects();
  EXPECT_EQ(SushiCount, 6);
  CheckActionEnd();
  EXPECT_EQ(ActionEnded, 0);
  Sushi[2] = ActiveObject(320, 438, 8);
  UpdateActionObjects();
  CheckActionEnd();
  EXPECT_EQ(SushiCount, 7);
  EXPECT_EQ(ActionEnded, 0);
}

TEST_F(ActionItems, TheFifthSushiEndsTheGameInItsFrame) {
  SushiCount = 4;
  Sushi[9] = ActiveObject(320, 400, 8);
  // UpdateAction advances ActionTime by one, as TimeRunsOutAt1800 shows, so this frame runs at
  // kNoSpawnTime.
  ActionTime = kNoSpawnTime - 1;
  UpdateAction();
  EXPECT_EQ(SushiCount, 5);
  EXPECT_EQ(ActionEnded, 1);
}

TEST_F(ActionItems, TimeItemFallsGivesFiveSecondsBackAndLeavesBelow480) {
  // Both items fall 3: 404 becomes 407, only 31 from the player. Collecting one takes 300 off
  // ActionTime (1000 to 700). The other reaches 481 and leaves.
  TimeItems[0] = ActiveObject(320, 404, 0, 0, 3);  // 407: within 32 of (320, 438)
  TimeItems[1] = ActiveObject(900, 478, 0, 0, 3);
  ActionTime = 1000;
  UpdateTimeItems();
  EXPECT_EQ(TimeItems[0].Y, 407.0);
  EXPECT_FALSE(TimeItems[0].Active);
  EXPECT_EQ(ActionTime, 700);
  EXPECT_FALSE(TimeItems[1].Active);  // 481
  EXPECT_EQ(TimeItems[1].Y, 481.0);
}

TEST_F(ActionItems, DartsLeavingTheWorldCanStillHit) {
  // The shuriken moves to 1323 and the kunai to 1319, both 3 from the player, and each is removed
  // as it hits. Each dart hit adds 180, so ActionTime ends 360 above where it started. Kunai[1]
  // only moves, from 100 to 94.
  ActionPlayer.X = 1320;
  Shuriken[0] = ActiveObject(1318, 438, 0, 5);
  Kunai[0] = ActiveObject(1322, 438, 0, -3);  // 1319: in play, hits
  Kunai[1] = ActiveObject(100, 200, 0, -6);
  UpdateShuriken();
  UpdateKunai();
  EXPECT_FALSE(Shuriken[0].Active);
  EXPECT_FALSE(Kunai[0].Active);
  EXPECT_EQ(ActionTime, kNoSpawnTime + 360);
  EXPECT_TRUE(Kunai[1].Active);
  EXPECT_EQ(Kunai[1].X, 94.0);
}

TEST_F(ActionItems, BombRestsOnAPlatformAndItsBlastGrows) {
  // The platform's top is 300 - 8 = 292, so the bomb (r 5) rests at 287. It grows 2 a frame,
  // counting its landing frame, and leaves at 81: (81 - 7) / 2 + 1 = 38 frames.
  FixedBlocks[0] = ActiveBlock(320, 300, 100);
  Bombs[0] = ActiveObject(320, 0, 5, 0, 3);
  ActionPlayer.X = 900;  // out of reach
  int frames = 0;
  while (Bombs[0].VY != 0.0 && frames < 200) {
    UpdateBombs();
    ++frames;
  }
  EXPECT_EQ(Bombs[0].Y, 287.0);  // 300 - 8 - 5
  EXPECT_EQ(Bombs[0].R, 7.0);    // grown in its landing frame
  int growing = 1;
  while (Bombs[0].Active && growing < 100) {
    UpdateBombs();
    ++growing;
  }
  EXPECT_EQ(growing, 38);  // radius 7, 9, ..., 81
  EXPECT_EQ(Bombs[0].R, 81.0);
  EXPECT_EQ(Bombs[0].Y, 287.0);
}

TEST_F(ActionItems, BombBesideEveryPlatformStopsAPixelIntoTheGround) {
  // Starting from 468, one 3-pixel step stops the bomb at 471. It lands there with zero speed and
  // the landing frame's radius of 7.
  Bombs[0] = ActiveObject(600, 468, 5, 0, 3);
  ActionPlayer.X = 100;
  UpdateBombs();
  EXPECT_EQ(Bombs[0].Y, 471.0);
  EXPECT_EQ(Bombs[0].VY, 0.0);
  EXPECT_EQ(Bombs[0].R, 7.0);
}

TEST_F(ActionItems, LastBlastHitsWithin113InTheFrameItLeaves) {
  // The radius goes from 79 to 81 in this frame and the bomb leaves. It still hits at 113 = 32 +
  // 81, adding 300.
  Bombs[0] = ActiveObject(320 + 113, 438, 79, 0, 0);
  UpdateBombs();
  EXPECT_EQ(Bombs[0].R, 81.0);
  EXPECT_FALSE(Bombs[0].Active);
  EXPECT_EQ(ActionTime, kNoSpawnTime + 300);
}

TEST_F(ActionItems, BombOnAMovingPlatformStaysWhereItLanded) {
  // The bomb would reach 288 and is set to 287 on the block's top. The block moves 3 a frame (320
  // to 326), but the bomb keeps X 320.
  MovingBlocks[0] = ActiveBlock(320, 300, 100);
  MovingBlocks[0].VX = 3;
  Bombs[0] = ActiveObject(320, 285, 5, 0, 3);
  ActionPlayer.X = 1000;
  UpdateAction();
  EXPECT_EQ(Bombs[0].Y, 287.0);
  UpdateAction();
  EXPECT_EQ(Bombs[0].X, 320.0);
  EXPECT_EQ(Bombs[0].Y, 287.0);
  EXPECT_EQ(MovingBlocks[0].X, 326.0);
}

// Spawning: which values of ActionTime, seen after the group's hits, spawn what.
struct Spawn_Case {
  int actionTime;
  bool sushi, timeItem, dart, bomb;
};

// Sushi and darts spawn on multiples of 60, bombs on multiples of 120, and time items on multiples
// of 180. Negative multiples count too: -240 spawns a bomb but no time item. At most one object
// spawns per group.
TEST_F(ActionItems, EachGroupSpawnsOnMultiplesOfItsPeriod) {
  const Spawn_Case cases[] = {
      {0, true, true, true, true},      {60, true, false, true, false},
      {120, true, false, true, true},   {180, true, true, true, false},
      {360, true, true, true, true},    {59, false, false, false, false},
      {61, false, false, false, false}, {-60, true, false, true, false},
      {-180, true, true, true, false},  {-240, true, false, true, true},
  };
  for (const Spawn_Case& c : cases) {
    ClearActionWorld();
    ActionPlayer.X = 2000;  // nothing spawned can touch him
    ActionTime = c.actionTime;
    UpdateActionObjects();
    EXPECT_EQ(Sushi[0].Active, c.sushi) << c.actionTime;
    EXPECT_EQ(TimeItems[0].Active, c.timeItem) << c.actionTime;
    EXPECT_EQ(Shuriken[0].Active, c.dart) << c.actionTime;
    EXPECT_EQ(Kunai[0].Active, c.dart) << c.actionTime;
    EXPECT_EQ(Bombs[0].Active, c.bomb) << c.actionTime;
    EXPECT_FALSE(Sushi[1].Active || TimeItems[1].Active || Shuriken[1].Active || Kunai[1].Active ||
                 Bombs[1].Active)
        << c.actionTime;
  }
}

// Slot 0 of the shuriken and bomb groups is busy, so they spawn into slot 1. Bombs[2] keeps its
// stale radius and stays inactive. The spawn ranges checked are: shuriken X 0 and VX 3 to 6, kunai
// X 1320 and VX -6 to -3, bomb Y 0 with VY 3 and R 5, and time item VY 3 to 8.
TEST_F(ActionItems, SpawnsTakeTheFirstFreeSlotWithFixedFields) {
  ActionPlayer.X = 2000;
  Shuriken[0] = ActiveObject(10, 10, 0, 3);
  Bombs[0] = ActiveObject(10, 10, 5, 0, 3);
  Bombs[2].R = 60;  // a radius left from an earlier bomb
  ActionTime = 0;
  UpdateActionObjects();
  EXPECT_TRUE(Shuriken[1].Active);
  EXPECT_EQ(Shuriken[1].X, 0.0);
  EXPECT_GE(Shuriken[1].VX, 3.0);
  EXPECT_LE(Shuriken[1].VX, 6.0);
  EXPECT_TRUE(Kunai[0].Active);
  EXPECT_EQ(Kunai[0].X, 1320.0);
  EXPECT_LE(Kunai[0].VX, -3.0);
  EXPECT_GE(Kunai[0].VX, -6.0);
  EXPECT_TRUE(Bombs[1].Active);
  EXPECT_EQ(Bombs[1].Y, 0.0);
  EXPECT_EQ(Bombs[1].VY, 3.0);
  EXPECT_EQ(Bombs[1].R, 5.0);
  EXPECT_FALSE(Bombs[2].Active);
  EXPECT_EQ(TimeItems[0].Y, 0.0);
  EXPECT_GE(TimeItems[0].VY, 3.0);
  EXPECT_LE(TimeItems[0].VY, 8.0);
  EXPECT_EQ(Sushi[0].VX, 0.0);
  EXPECT_EQ(Sushi[0].VY, 0.0);
}

TEST_F(ActionItems, NothingSpawnsIntoAFullGroup) {
  ActionPlayer.X = 5000;
  // Every object sits far from the player at 5000, so nothing is collected and no slot frees up.
  for (Action_Object& o : Sushi) o = ActiveObject(-500, 100, 8);
  for (Action_Object& o : TimeItems) o = ActiveObject(-500, 100);
  for (Action_Object& o : Shuriken) o = ActiveObject(500, 100);
  for (Action_Object& o : Kunai) o = ActiveObject(500, 100);
  for (Action_Object& o : Bombs) o = ActiveObject(-500, 100, 5, 0, 3);
  Action_Object sushiBefore = Sushi[29];
  ActionTime = 0;
  UpdateActionObjects();
  for (const Action_Object& o : Sushi) EXPECT_TRUE(o.Active);
  for (const Action_Object& o : TimeItems) EXPECT_TRUE(o.Active);
  for (const Action_Object& o : Bombs) EXPECT_TRUE(o.Active);
  EXPECT_EQ(Sushi[29].X, sushiBefore.X);
  // The full bomb group still moves; Bombs[9] falls from 100 to 103.
  EXPECT_EQ(Bombs[9].Y, 103.0);
}

TEST_F(ActionItems, AHitCanMakeThisFrameASpawnFrame) {
  // A time item collected at 480 brings ActionTime to 180: a new one spawns at once.
  TimeItems[0] = ActiveObject(320, 430, 0, 0, 3);
  ActionTime = 480;
  // Spawning is checked after the group's hits, so the time just lowered to 180 counts as a spawn
  // time.
  UpdateTimeItems();
  EXPECT_EQ(ActionTime, 180);
  EXPECT_TRUE(TimeItems[0].Active);  // the freed slot is the first free one
  EXPECT_EQ(TimeItems[0].Y, 0.0);
  EXPECT_FALSE(TimeItems[1].Active);
}

TEST_F(ActionItems, AnObjectSpawnedThisFrameIsNeitherMovedNorTested) {
  constexpr std::uint32_t kSeed = 99;
  Expected_Draws draws(kSeed);
  ActionPlayer.X = 0;
  // The same seed gives the same first draw, so this Y is where the shuriken spawns, with no
  // distance between it and the player.
  ActionPlayer.Y = draws.Next(470);  // right where the shuriken enters: a test would hit him
  KitTestSetRandomSeed(kSeed);
  ActionTime = 60;
  UpdateShuriken();
  EXPECT_TRUE(Shuriken[0].Active);
  EXPECT_EQ(Shuriken[0].X, 0.0);
  EXPECT_EQ(Shuriken[0].Y, ActionPlayer.Y);
  EXPECT_EQ(ActionTime, 60);  // no penalty either
}

struct End_Case {
  int actionTime;
  int sushi;
  int timeLeft;
  int ended;
};

// Time left is 30 - ActionTime / 60, truncated toward zero: 60 gives 29, 1900 gives -1 and -61
// gives 31. The game ends from 1800 on, or at exactly 5 sushi. Six sushi at 1800 still ends the
// game by time.
TEST_F(ActionItems, EndTestAndTimeLeft) {
  const End_Case cases[] = {
      {0, 0, 30, 0},   {59, 0, 30, 0},   {60, 0, 29, 0},  {1740, 0, 1, 0}, {1799, 0, 1, 0},
      {1800, 0, 0, 1}, {1900, 0, -1, 1}, {-1, 0, 30, 0},  {-59, 0, 30, 0}, {-60, 0, 31, 0},
      {-61, 0, 31, 0}, {100, 5, 29, 1},  {100, 4, 29, 0}, {100, 6, 29, 0}, {1800, 6, 0, 1},
  };
  for (const End_Case& c : cases) {
    ActionTime = c.actionTime;
    SushiCount = c.sushi;
    // Each case starts with ActionEnded cleared, so one case's ending cannot carry into the next.
    ActionEnded = 0;
    EXPECT_EQ(ActionTimeLeft(), c.timeLeft) << c.actionTime;
    CheckActionEnd();
    EXPECT_EQ(ActionEnded, c.ended) << c.actionTime << " " << c.sushi;
  }
}

TEST_F(ActionItems, ABombHitFrom1600To1900EndsTheGameInThatFrame) {
  // The step brings the time to 1600. The bomb moves to 403, 35 from the player, and its hit adds
  // 300 to reach 1900, which ends the game in the same frame.
  ActionTime = 1599;
  Bombs[0] = ActiveObject(320, 400, 5, 0, 3);
  UpdateAction();
  EXPECT_EQ(ActionTime, 1900);
  EXPECT_EQ(ActionEnded, 1);
}

TEST_F(ActionItems, TimeRunsOutAt1800) {
  ActionTime = 1798;
  UpdateAction();
  EXPECT_EQ(ActionEnded, 0);  // 1799: one second left
  UpdateAction();
  EXPECT_EQ(ActionTime, 1800);
  EXPECT_EQ(ActionEnded, 1);
}

TEST_F(ActionItems, HitsUseThePlayerBeforeThisFramesLanding) {
  // The ninja falls onto a platform at 300 this frame; the sushi sits where he
  // lands (263) but more than 40 from where the move left him (270).
  FixedBlocks[0] = ActiveBlock(320, 300, 100);
  // The checks depend on the hit being tested before the landing correction: the sushi is 40.5
  // from 270 but 33.5 from 263.
  ActionPlayer.Y = 264;
  ActionPlayer.VY = 5;
  Sushi[0] = ActiveObject(320, 229.5, 8);
  ActionTime = kNoSpawnTime - 1;
  UpdateAction();
  EXPECT_EQ(ActionPlayer.Y, 263.0);
  EXPECT_EQ(SushiCount, 0);
  EXPECT_TRUE(Sushi[0].Active);
}

}  // namespace

namespace {

// Adds a started headless kit for the tests that seed the kit's random draws and read them.
class ActionItemDraws : public ActionItems {
 protected:
  HeadlessKit kit_;
};

// Nine draws in a fixed order: sushi X and Y, time item X and speed, shuriken Y and speed, kunai Y
// and speed, and bomb X. The last check shows the kit's next draw is the expected tenth one, so no
// other draw happened.
TEST_F(ActionItemDraws, SpawnsDrawInGroupOrder) {
  constexpr std::uint32_t kSeed = 2024;
  KitTestSetRandomSeed(kSeed);
  ActionPlayer.X = 5000;
  ActionTime = 0;
  UpdateActionObjects();

  Expected_Draws draws(kSeed);
  const double sushiX = draws.Next(1320);
  const double sushiY = draws.Next(470);
  EXPECT_EQ(Sushi[0].X, sushiX);
  EXPECT_EQ(Sushi[0].Y, sushiY);
  const double itemX = draws.Next(1320);
  const double itemSpeed = 3 + draws.Next(5);
  EXPECT_EQ(TimeItems[0].X, itemX);
  EXPECT_EQ(TimeItems[0].VY, itemSpeed);
  const double shurikenY = draws.Next(470);
  const double shurikenSpeed = 3 + draws.Next(3);
  EXPECT_EQ(Shuriken[0].Y, shurikenY);
  EXPECT_EQ(Shuriken[0].VX, shurikenSpeed);
  const double kunaiY = draws.Next(470);
  const double kunaiSpeed = -3 - draws.Next(3);
  EXPECT_EQ(Kunai[0].Y, kunaiY);
  EXPECT_EQ(Kunai[0].VX, kunaiSpeed);
  EXPECT_EQ(Bombs[0].X, static_cast<double>(draws.Next(640)));
  EXPECT_EQ(KitRandom(1000000), draws.Next(1000000));  // nothing more was drawn
}

// The bomb group is left empty. A full group takes no draw, so the bomb's X comes from the seed's
// first draw.
TEST_F(ActionItemDraws, AFullGroupDrawsNothing) {
  constexpr std::uint32_t kSeed = 99;
  ActionPlayer.X = 5000;
  for (Action_Object& o : Sushi) o = ActiveObject(-500, 100, 8);
  for (Action_Object& o : TimeItems) o = ActiveObject(-500, 100);
  for (Action_Object& o : Shuriken) o = ActiveObject(500, 100);
  for (Action_Object& o : Kunai) o = ActiveObject(500, 100);
  ActionTime = 0;
  KitTestSetRandomSeed(kSeed);
  UpdateActionObjects();
  Expected_Draws draws(kSeed);
  EXPECT_EQ(Bombs[0].X, static_cast<double>(draws.Next(640)));  // the only draw
}

}  // namespace
