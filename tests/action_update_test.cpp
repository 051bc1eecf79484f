// The ninja and the platforms of the action mini-game, frame by frame.
#include "game/action_update.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/action_test_world.h"
#include "tests/support/test_support.h"

namespace {

using ActionUpdate = ::testing::Test;

// Each UpdateAction adds one to ActionTime and pulls the ninja down. It then puts him back on the
// ground line at Y 438 with VY 0, so while standing nothing changes from frame to frame.
TEST_F(ActionUpdate, StandingOnTheGroundIsPutBackEachFrame) {
  for (int frame = 0; frame < 5; ++frame) {
    UpdateAction();
    EXPECT_EQ(ActionPlayer.Y, 438.0);
    EXPECT_EQ(ActionPlayer.VY, 0.0);
    EXPECT_FALSE(ActionPlayer.Airborne);
  }
  EXPECT_EQ(ActionTime, 5);
}

// Set-up leaves him airborne and a jump starts only from the ground. So the first frame with Z
// held only lands him, and the second starts the jump at VY -19.
TEST_F(ActionUpdate, NoJumpInTheFirstFrameWhileStillAirborneFromSetUp) {
  HoldButtons({PadConfig.Z});
  UpdateAction();
  EXPECT_EQ(ActionPlayer.Y, 438.0);
  EXPECT_FALSE(ActionPlayer.Airborne);
  UpdateAction();
  EXPECT_EQ(ActionPlayer.VY, -19.0);
}

// VY starts at -19 and gains 1 each frame, so the rise is 19 + 18 + ... + 1 = 190 pixels before VY
// reaches 0 at the top.
TEST_F(ActionUpdate, JumpRises190PixelsAndComesBackToTheGround) {
  UpdateAction();  // on the ground
  HoldButtons({PadConfig.Z});
  UpdateAction();
  HoldButtons({});
  std::vector<double> speeds = {ActionPlayer.VY};
  double highest = ActionPlayer.Y;
  while (ActionPlayer.Airborne && speeds.size() < 100) {
    UpdateAction();
    speeds.push_back(ActionPlayer.VY);
    highest = std::min(highest, ActionPlayer.Y);
  }
  for (int i = 0; i < 20; ++i) EXPECT_EQ(speeds[i], -19.0 + i) << i;
  EXPECT_EQ(highest, 438.0 - 190.0);
  EXPECT_EQ(ActionPlayer.Y, 438.0);
  // Rising 19 frames, one at the top, 19 down to the ground line, one more to touch it.
  EXPECT_EQ(speeds.size(), 40u);
}

TEST_F(ActionUpdate, HoldingZJumpsAgainInTheFrameAfterEachLanding) {
  UpdateAction();
  HoldButtons({PadConfig.Z});
  int jumps = 0;
  for (int frame = 0; frame < 81; ++frame) {
    UpdateAction();
    if (ActionPlayer.VY == -19.0) ++jumps;
  }
  EXPECT_EQ(jumps, 3);  // a jump lasts 40 frames: frames 0, 40 and 80
}

struct Run_Case {
  const char* name;
  bool right, left;
  int facingBefore;
  double startX;
  double expectedX;
  int expectedFacing;
};

// He runs 8 a frame. With both keys held the left one wins, and with neither his facing is kept. X
// is clamped to 0 and 1320: 1316 + 8 stops at 1320, and 4 - 8 stops at 0.
TEST_F(ActionUpdate, RunTurnAndWorldBounds) {
  const Run_Case cases[] = {
      {"right", true, false, kActionFacingLeft, 320, 328, kActionFacingRight},
      {"left", false, true, kActionFacingRight, 320, 312, kActionFacingLeft},
      {"both: left wins", true, true, kActionFacingRight, 320, 312, kActionFacingLeft},
      {"neither keeps the facing", false, false, kActionFacingLeft, 320, 320, kActionFacingLeft},
      {"stops at the right edge", true, false, kActionFacingRight, 1316, 1320, kActionFacingRight},
      {"stops at the left edge", false, true, kActionFacingLeft, 4, 0, kActionFacingLeft},
  };
  for (const Run_Case& c : cases) {
    ClearActionWorld();
    ActionPlayer.X = c.startX;
    ActionPlayer.Facing = c.facingBefore;
    std::vector<int> held;
    if (c.right) held.push_back(PadConfig.Right);
    if (c.left) held.push_back(PadConfig.Left);
    for (int& count : PadCount) count = 0;
    for (int slot : held) PadCount[slot] = 1;
    StepActionPlayer();
    EXPECT_EQ(ActionPlayer.X, c.expectedX) << c.name;
    EXPECT_EQ(ActionPlayer.Facing, c.expectedFacing) << c.name;
  }
}

TEST_F(ActionUpdate, AButtonOnABadPadSlotCountsAsHeld) {
  // Any non-zero result counts as held, so the -1 from the bad slot still moves him from 320 to
  // 328.
  PadConfig.Right = 99;  // CheckStatePad gives -1 for it
  StepActionPlayer();
  EXPECT_EQ(ActionPlayer.X, 328.0);
}

struct Scroll_Case {
  double playerX;
  double scrollX;
};

// ScrollX is X less 320, clamped to 0..680: 500 gives 180, 999.75 gives 679.75, and from 1000 on
// it stays at 680.
TEST_F(ActionUpdate, ScrollFollowsTheNinjaWithin0To680) {
  const Scroll_Case cases[] = {{0, 0},     {100, 0},         {320, 0},    {320.5, 0.5},
                               {500, 180}, {999.75, 679.75}, {1000, 680}, {1320, 680}};
  for (const Scroll_Case& c : cases) {
    ActionPlayer.X = c.playerX;
    ScrollActionView();
    EXPECT_EQ(ScrollX, c.scrollX) << c.playerX;
  }
}

// The band test, at its bounds, in single precision: a block at (320, 300), 200 by 16.
struct Band_Case {
  const char* name;
  double x, bottom;
  bool holds;
};

TEST_F(ActionUpdate, BandTestAtItsBoundsInSinglePrecision) {
  const Action_Block block = ActiveBlock(320, 300, 100);
  const Band_Case cases[] = {
      {"top edge", 320, 292, true},
      {"bottom edge", 320, 308, true},
      {"left edge", 220, 300, true},
      {"right edge", 420, 300, true},
      {"above", 320, 291.999, false},
      {"below", 320, 308.0001, false},
      {"left of it", 219.9999, 300, false},
      {"right of it", 420.0001, 300, false},
      // Outside in double, on the bound once rounded to float.
      {"below by less than a float step", 320, 308.000001, true},
      {"above by less than a float step", 320, 291.999999, true},
      {"right by less than a float step", 420.000001, 300, true},
      {"left by less than a float step", 219.999999, 300, true},
  };
  for (const Band_Case& c : cases) {
    EXPECT_EQ(BlockBandHolds(block, c.x, c.bottom), c.holds) << c.name;
  }
  Action_Block inactive = block;
  inactive.Active = false;
  EXPECT_FALSE(BlockBandHolds(inactive, 320, 300));
}

struct Landing_Case {
  const char* name;
  double y, vy;  // after the move
  bool down;
  double expectedY, expectedVY;
  bool expectedAirborne;
};

// Landing needs VY above 0 and the bottom edge inside the band. It puts Y at block Y - 37 (263
// here) and sets VY to 0. With Down held he lands and then drops: Y moves 10 lower to 273, VY
// becomes 10, and Airborne stays false.
TEST_F(ActionUpdate, LandingOnAPlatform) {
  // Bottom edge = Y + 32; the block's band is 292 to 308.
  const Landing_Case cases[] = {
      {"bottom on the top edge", 260, 1, false, 263, 0, false},
      {"bottom on the lower edge", 276, 5, false, 263, 0, false},
      {"bottom below the band falls on", 277, 18, false, 277, 18, true},
      {"rising lands nowhere", 265, -3, false, 265, -3, true},
      {"not moving lands nowhere", 265, 0, false, 265, 0, true},
      {"down drops through", 265, 1, true, 273, 10, false},
  };
  for (const Landing_Case& c : cases) {
    ClearActionWorld();
    FixedBlocks[4] = ActiveBlock(320, 300, 100);
    ActionPlayer.Y = c.y;
    ActionPlayer.VY = c.vy;
    ActionPlayer.Airborne = true;
    if (c.down) HoldButtons({PadConfig.Down});
    LandActionPlayer();
    EXPECT_EQ(ActionPlayer.Y, c.expectedY) << c.name;
    EXPECT_EQ(ActionPlayer.VY, c.expectedVY) << c.name;
    EXPECT_EQ(ActionPlayer.Airborne, c.expectedAirborne) << c.name;
  }
}

// Y ends at block Y - 37, which puts the bottom edge (Y + 32) 5 above the block's centre at any
// height. The wide moving slot 3 is used, so moving platforms are covered too.
TEST_F(ActionUpdate, LandingHeightIsBlockYLessRadiusLessFive) {
  for (double blockY : {50.0, 150.0, 200.0, 280.0, 300.0, 350.0}) {
    ClearActionWorld();
    MovingBlocks[3] = ActiveBlock(660, blockY, 660);
    ActionPlayer.Y = blockY - 32;  // bottom edge on the block's centre line
    ActionPlayer.VY = 4;
    LandActionPlayer();
    EXPECT_EQ(ActionPlayer.Y, blockY - 37) << blockY;
    EXPECT_EQ(ActionPlayer.Y + ActionPlayer.R, blockY - 5) << blockY;
  }
}

// From 262 the bottom edge is at 294, inside the first band, so he lands at 263 and drops to 273
// (bottom 305, in the second band). He lands at 273 and drops to 283 (bottom 315, in the third),
// then lands at 283 and drops to 293. This trace holds only if fixed slots are tried before moving
// ones.
TEST_F(ActionUpdate, DropThroughCanBeCaughtAgainInTheSameFrame) {
  // Three platforms under each other: fixed 300, fixed 310, moving 320 (bands 292-308,
  // 302-318, 312-328). Each drop moves the bottom edge 5 below the block's centre line.
  FixedBlocks[0] = ActiveBlock(320, 300, 100);
  FixedBlocks[7] = ActiveBlock(320, 310, 100);
  MovingBlocks[2] = ActiveBlock(320, 320, 100);
  ActionPlayer.Y = 262;
  ActionPlayer.VY = 2;

  HoldButtons({PadConfig.Down});
  LandActionPlayer();
  EXPECT_EQ(ActionPlayer.Y, 320 - 37 + 10);  // caught by all three, dropped from the last
  EXPECT_EQ(ActionPlayer.VY, 10.0);
  EXPECT_FALSE(ActionPlayer.Airborne);

  // Without Down the first platform keeps him and no later one is tried.
  ActionPlayer.Y = 262;
  ActionPlayer.VY = 2;
  HoldButtons({});
  LandActionPlayer();
  EXPECT_EQ(ActionPlayer.Y, 263.0);
  EXPECT_EQ(ActionPlayer.VY, 0.0);
}

// Standing, the frame's 1-pixel fall is undone by landing again at 263. With Down he drops to 273,
// below this band, and gravity takes him to the ground at 438 within 30 frames.
TEST_F(ActionUpdate, DownOnAPlatformFallsThroughToTheGround) {
  FixedBlocks[0] = ActiveBlock(320, 300, 100);
  ActionPlayer.Y = 263;
  ActionPlayer.VY = 0;
  ActionPlayer.Airborne = false;
  UpdateAction();
  EXPECT_EQ(ActionPlayer.Y, 263.0);  // stands: falls by 1, put back
  HoldButtons({PadConfig.Down});
  UpdateAction();
  EXPECT_EQ(ActionPlayer.Y, 273.0);
  HoldButtons({});
  for (int frame = 0; frame < 30; ++frame) UpdateAction();
  EXPECT_EQ(ActionPlayer.Y, 438.0);
}

TEST_F(ActionUpdate, DownHasNoEffectOnTheGround) {
  HoldButtons({PadConfig.Down});
  for (int frame = 0; frame < 3; ++frame) UpdateAction();
  EXPECT_EQ(ActionPlayer.Y, 438.0);
  EXPECT_FALSE(ActionPlayer.Airborne);
}

// The band's right end, 420, is included, so at X 420 he still stands. At 428 nothing is under
// him, and the frame's pull leaves him 1 lower, at 264.
TEST_F(ActionUpdate, ThePlayerStaysWhileHisCentreIsOverThePlatform) {
  FixedBlocks[0] = ActiveBlock(320, 300, 100);
  ActionPlayer.X = 412;
  ActionPlayer.Y = 263;
  ActionPlayer.Airborne = false;
  HoldButtons({PadConfig.Right});
  UpdateAction();
  EXPECT_EQ(ActionPlayer.X, 420.0);
  EXPECT_EQ(ActionPlayer.Y, 263.0);
  UpdateAction();
  EXPECT_EQ(ActionPlayer.Y, 264.0);  // centre at 428: no platform under him
  EXPECT_TRUE(ActionPlayer.Airborne);
}

// The platform moves 3 each frame, and he lands at its Y from before that move, less 37, so he
// trails it by one frame's motion.
TEST_F(ActionUpdate, StandingOnAMovingPlatformFollowsItUpAndDown) {
  MovingBlocks[1] = ActiveBlock(320, 200, 100);
  MovingBlocks[1].VY = 3;
  ActionPlayer.Y = 163;
  ActionPlayer.Airborne = false;
  for (int frame = 0; frame < 20; ++frame) {
    UpdateAction();
    // He lands where the platform stood before it moved this frame.
    EXPECT_EQ(ActionPlayer.Y, MovingBlocks[1].Y - MovingBlocks[1].VY - 37) << frame;
  }
}

struct Slide_Case {
  int slot;
  double x, y, vx, vy;
  double highest, lowest;  // along its axis, each reached before it turns
};

// From 320 at 3 a frame, slot 0 reaches 422 and 218, 102 either side of its start. Slot 1 does the
// same on Y from 200, and slot 2 on X from 1000, going left first. A full sweep takes 102 frames,
// well inside 300, and the other axis never changes.
TEST_F(ActionUpdate, MovingPlatformsOvershootTheirBoundsByUpToOneStep) {
  const Slide_Case cases[] = {
      {0, 320, 300, 3, 0, 422, 218},
      {1, 660, 200, 0, 3, 302, 98},
      {2, 1000, 300, -3, 0, 1102, 898},
  };
  for (const Slide_Case& c : cases) {
    ClearActionWorld();
    Action_Block& block = MovingBlocks[c.slot];
    block = ActiveBlock(c.x, c.y, 100);
    block.VX = c.vx;
    block.VY = c.vy;
    const bool sideways = (c.slot != 1);
    double highest = -1e9;
    double lowest = 1e9;
    for (int frame = 0; frame < 300; ++frame) {
      MoveMovingBlocks();
      const double at = sideways ? block.X : block.Y;
      highest = std::max(highest, at);
      lowest = std::min(lowest, at);
    }
    EXPECT_EQ(highest, c.highest) << c.slot;
    EXPECT_EQ(lowest, c.lowest) << c.slot;
    EXPECT_EQ(sideways ? block.Y : block.X, sideways ? c.y : c.x) << c.slot;
  }
}

// MoveMovingBlocks moves slot 0 even while it is inactive, but leaves slot 4 where it is.
TEST_F(ActionUpdate, InactiveMovingPlatformsMoveTooButSlotsAboveThreeNever) {
  MovingBlocks[0].X = 320;
  MovingBlocks[0].VX = 3;
  MovingBlocks[4].X = 320;
  MovingBlocks[4].VX = 3;
  MoveMovingBlocks();
  EXPECT_EQ(MovingBlocks[0].X, 323.0);
  EXPECT_EQ(MovingBlocks[4].X, 320.0);
}

// From 398 at speed 3 the wide platform reaches 401, then its speed becomes -1 less a draw of 0 to
// 3, that is -1 to -4. From 101 at -2 it reaches 99 and turns down at 1 plus a draw. A move within
// its bounds draws nothing, which the last KitRandom check shows by matching the next expected
// draw.
TEST_F(ActionUpdate, TheWidePlatformTurnsAtARandomSpeed) {
  HeadlessKit kit;
  constexpr std::uint32_t kSeed = 7;
  KitTestSetRandomSeed(kSeed);
  Expected_Draws draws(kSeed);
  MovingBlocks[3] = ActiveBlock(660, 398, 660);
  MovingBlocks[3].VY = 3;
  MoveMovingBlocks();
  EXPECT_EQ(MovingBlocks[3].Y, 401.0);
  EXPECT_EQ(MovingBlocks[3].VY, -1.0 - draws.Next(3));
  MovingBlocks[3].Y = 101;
  MovingBlocks[3].VY = -2;
  MoveMovingBlocks();
  EXPECT_EQ(MovingBlocks[3].Y, 99.0);
  EXPECT_EQ(MovingBlocks[3].VY, 1.0 + draws.Next(3));
  MoveMovingBlocks();  // within its bounds: no draw
  EXPECT_EQ(KitRandom(1000000), draws.Next(1000000));
}

}  // namespace
