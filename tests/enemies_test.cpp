// The enemies' turns by kind and the sighting test.
#include "game/enemies.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "game/characters.h"
#include "game/stage.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/support/stage_fixture.h"

namespace {

// Fixture for every test below: each starts on an all-floor map with the ninja at (40,40), beyond
// what an enemy near (20,20) can see, so only tests that move the player can spot it.
class EnemyTurn : public ::testing::Test {
 protected:
  void SetUp() override {
    FillMap(kSquareFloor);
    Player.x = 40;
    Player.y = 40;
  }
};

// Each case calls MoveEnemies once per listed facing, and the enemy must never leave (20,20).
// Clockwise from down runs left, up, right, down, so four turns bring it back to where it started.
// A facing or kind outside the known range leaves the facing as it was.
TEST_F(EnemyTurn, TurningKindsRunThroughTheFacingsInTheirOrder) {
  struct Turn_Case {
    int kind, startDir;
    std::vector<int> facings;  // after each of the next turns
  };
  const Turn_Case cases[] = {
      {kEnemyClockwise, kFacingDown, {kFacingLeft, kFacingUp, kFacingRight, kFacingDown}},
      {kEnemyCounterClockwise, kFacingDown, {kFacingRight, kFacingUp, kFacingLeft, kFacingDown}},
      {kEnemyStill, kFacingLeft, {kFacingLeft, kFacingLeft}},
      {kEnemyClockwise, 4, {4, 4}},  // facing out of range: unchanged
      {kEnemyCounterClockwise, -1, {-1, -1}},
      {7, kFacingRight, {kFacingRight, kFacingRight}},  // kind out of range: stands
  };
  for (const Turn_Case& c : cases) {
    Enemy_On_Stage& enemy = PlaceEnemy(5, 20, 20, c.kind, c.startDir);
    for (int facing : c.facings) {
      MoveEnemies();
      EXPECT_EQ(enemy.dir, facing) << "kind " << c.kind << " from " << c.startDir;
      EXPECT_EQ(enemy.x, 20);
      EXPECT_EQ(enemy.y, 20);
    }
  }
}

// Turning onto the arrow's way uses up a whole turn. The arrow at (20,20) is left in place, and
// the step to (21,20) only comes on the next call, once the facing already matches the arrow.
TEST_F(EnemyTurn, ArrowFollowerTurnsOnAnArrowThenStepsTheTurnAfter) {
  Enemy_On_Stage& enemy = PlaceEnemy(1, 20, 20, kEnemyArrowFollower, kFacingDown);
  Stage.Map[20][20] = kSquareArrowRight;
  MoveEnemies();  // turns only
  EXPECT_EQ(enemy.dir, kFacingRight);
  EXPECT_EQ(enemy.x, 20);
  MoveEnemies();  // the arrow points where it faces: a step
  EXPECT_EQ(enemy.x, 21);
  EXPECT_EQ(enemy.y, 20);
}

// For every arrow, three start facings are tried. When the start facing already matches the arrow
// (down on a down arrow), the first call is a step. Otherwise it is only a turn, and this includes
// the out-of-range facing 9, which the arrow overrides.
TEST_F(EnemyTurn, ArrowFacingsFollowTheArrowCodes) {
  const int facingOf[][2] = {{kSquareArrowDown, kFacingDown},
                             {kSquareArrowLeft, kFacingLeft},
                             {kSquareArrowRight, kFacingRight},
                             {kSquareArrowUp, kFacingUp}};
  for (const auto& arrow : facingOf) {
    for (int startDir : {kFacingDown, kFacingUp, 9}) {
      Stage.Map[20][20] = arrow[0];
      Enemy_On_Stage& enemy = PlaceEnemy(1, 20, 20, kEnemyArrowFollower, startDir);
      MoveEnemies();
      EXPECT_EQ(enemy.dir, arrow[1]) << arrow[0] << " from " << startDir;
      // Already facing the arrow's way: this turn is the step.
      const bool stepped = enemy.x != 20 || enemy.y != 20;
      EXPECT_EQ(stepped, startDir == arrow[1]) << arrow[0] << " from " << startDir;
    }
  }
}

// Only wall, void and the map edge stop a step; stairs, tatami, exit, hidden and even an unknown
// code 99 can all be walked onto. In the edge cases the enemy stands on row or column 0 or 63,
// facing outwards. A stopped enemy gets three turns to show it neither steps nor turns later.
TEST_F(EnemyTurn, ArrowFollowerStopsOnlyAtVoidWallAndTheMapEdge) {
  struct Ahead_Case {
    int x, y, dir, aheadCode;  // aheadCode -1: the square ahead is off the map
    bool steps;
  };
  const Ahead_Case cases[] = {
      {20, 20, kFacingDown, kSquareWall, false},
      {20, 20, kFacingLeft, kSquareVoid, false},
      {20, 20, kFacingRight, kSquareStairs, true},
      {20, 20, kFacingUp, kSquareTatami, true},
      {20, 20, kFacingDown, kSquareExit, true},
      {20, 20, kFacingDown, kSquareHidden, true},
      {20, 20, kFacingDown, 99, true},
      {63, 20, kFacingRight, -1, false},
      {0, 20, kFacingLeft, -1, false},
      {20, 0, kFacingUp, -1, false},
      {20, 63, kFacingDown, -1, false},
  };
  for (const Ahead_Case& c : cases) {
    // Calling SetUp again puts back an all-floor map, because the previous case wrote a code onto
    // the square ahead.
    SetUp();
    Enemy_On_Stage& enemy = PlaceEnemy(1, c.x, c.y, kEnemyArrowFollower, c.dir);
    int aheadX, aheadY;
    SquareAhead(c.x, c.y, c.dir, &aheadX, &aheadY);
    // In the edge cases the square ahead is off the map, so nothing is written.
    if (c.aheadCode >= 0) Stage.Map[aheadX][aheadY] = c.aheadCode;
    const int turns = c.steps ? 1 : 3;  // a stopped one stays, turn after turn
    for (int turn = 0; turn < turns; ++turn) MoveEnemies();
    EXPECT_EQ(enemy.x, c.steps ? aheadX : c.x) << c.aheadCode << " dir " << c.dir;
    EXPECT_EQ(enemy.y, c.steps ? aheadY : c.y) << c.aheadCode << " dir " << c.dir;
    EXPECT_EQ(enemy.dir, c.dir);
  }
}

// Another enemy and the ninja do not block an arrow follower: it steps onto the still enemy's
// square at x 21, then onto the ninja's square at x 22.
TEST_F(EnemyTurn, ArrowFollowerWalksOntoOtherFiguresSquares) {
  Enemy_On_Stage& walker = PlaceEnemy(1, 20, 20, kEnemyArrowFollower, kFacingRight);
  PlaceEnemy(2, 21, 20, kEnemyStill, kFacingDown);
  Player.x = 22;
  Player.y = 20;
  MoveEnemies();
  EXPECT_EQ(walker.x, 21);
  MoveEnemies();
  EXPECT_EQ(walker.x, 22);
}

// On a plain floor square nothing gives an arrow follower a valid facing, so facing 6 keeps it in
// place for good.
TEST_F(EnemyTurn, ArrowFollowerWithAFacingOutOfRangeNeverLeavesItsSquare) {
  Enemy_On_Stage& enemy = PlaceEnemy(1, 20, 20, kEnemyArrowFollower, 6);
  for (int turn = 0; turn < 3; ++turn) MoveEnemies();
  EXPECT_EQ(enemy.x, 20);
  EXPECT_EQ(enemy.y, 20);
  EXPECT_EQ(enemy.dir, 6);
}

// Had they taken a turn, the absent clockwise enemy would now face left and the spotter would have
// stepped down to y 21. Both stay put, so MoveEnemies skips them.
TEST_F(EnemyTurn, OnlyActiveEnemiesTakeATurn) {
  Enemy_On_Stage& absent = PlaceEnemy(0, 20, 20, kEnemyClockwise, kFacingDown);
  absent.state = kEnemyAbsent;
  Enemy_On_Stage& spotter = PlaceEnemy(1, 22, 20, kEnemyArrowFollower, kFacingDown);
  spotter.state = kEnemySpotter;
  MoveEnemies();
  EXPECT_EQ(absent.dir, kFacingDown);
  EXPECT_EQ(spotter.y, 20);
}

TEST_F(EnemyTurn, EnemiesOffTheMapAreHarmless) {
  // Squares from a bad enemy list: nothing there but void, and no arithmetic overflows.
  Enemy_On_Stage& farRight = PlaceEnemy(1, INT_MAX, INT_MAX, kEnemyArrowFollower, kFacingRight);
  // Going up from INT_MIN, or right from INT_MAX, would overflow if the square ahead were worked
  // out naively.
  Enemy_On_Stage& farUp = PlaceEnemy(2, INT_MIN, INT_MIN, kEnemyArrowFollower, kFacingUp);
  Enemy_On_Stage& turner = PlaceEnemy(3, INT_MIN, 5, kEnemyClockwise, kFacingDown);
  MoveEnemies();
  EXPECT_EQ(farRight.x, INT_MAX);
  EXPECT_EQ(farUp.y, INT_MIN);
  // Turning does not read the map, so a clockwise enemy turns from down to left even far off the
  // map.
  EXPECT_EQ(turner.dir, kFacingLeft);
  // The ninja is still at (40,40) from SetUp, nowhere near any of these enemies.
  EXPECT_FALSE(IsPlayerSpotted());

  // Just off the edge, the rules hold: the arrow follower steps onto the map.
  SetUp();
  // The square ahead, (0,5), is floor, so the enemy steps from x -1 to x 0.
  Enemy_On_Stage& edge = PlaceEnemy(1, -1, 5, kEnemyArrowFollower, kFacingRight);
  MoveEnemies();
  EXPECT_EQ(edge.x, 0);
}

// The kit's draws for a seed: an MT19937 output scaled by (n + 1) / 2^32.
class Expected_Draws {
 public:
  explicit Expected_Draws(std::uint32_t seed) : generator_(seed) {}
  int Next(int n) {
    // Next gives a value in 0..n. For example, Next(2) with a generator output of 2^31 gives (2^31
    // * 3) >> 32 = 1. The product is taken in 64 bits so it cannot overflow.
    return static_cast<int>((static_cast<std::uint64_t>(generator_()) * (n + 1)) >> 32);
  }

 private:
  std::mt19937 generator_;
};

// The first seed whose first draws of KitRandom(2) are the given ones.
std::uint32_t SeedStartingWith(const std::vector<int>& firstDraws) {
  // Counts up from 1 and returns the first seed whose draws match. The loop has no upper bound.
  for (std::uint32_t seed = 1;; ++seed) {
    Expected_Draws draws(seed);
    bool matches = true;
    for (int wanted : firstDraws) matches = matches && draws.Next(2) == wanted;
    if (matches) return seed;
  }
}

int TurnedClockwise(int dir) {
  // The lookup is indexed by facing, which assumes down 0, left 1, right 2, up 3; that is the
  // cycle test 29 checks. dir must be 0..3.
  const int next[] = {kFacingLeft, kFacingUp, kFacingDown, kFacingRight};
  return next[dir];
}

int TurnedCounterClockwise(int dir) {
  const int next[] = {kFacingRight, kFacingDown, kFacingUp, kFacingLeft};
  return next[dir];
}

class Wanderer : public EnemyTurn {};

// The test replays the kit's random stream: a draw of 0 turns clockwise, 1 turns
// counter-clockwise, and 2 steps ahead. Starting at (32,32), twenty steps stay within 12..52, so
// no step is ever refused. The absent enemy in slot 5 must not use up a draw, or the replay would
// drift.
TEST_F(Wanderer, OnOpenGroundEachTurnDrawsOnceToTurnOrStep) {
  FillMap(kSquareWander);
  constexpr std::uint32_t kSeed = 2024;
  KitTestSetRandomSeed(kSeed);
  Expected_Draws draws(kSeed);
  Enemy_On_Stage& wanderer = PlaceEnemy(4, 32, 32, kEnemyWanderer, kFacingDown);
  PlaceEnemy(5, 0, 0, kEnemyStill, kFacingDown).state = kEnemyAbsent;
  Player.x = 32;
  Player.y = 33;  // the ninja's square does not stop a wanderer
  int x = 32, y = 32, dir = kFacingDown;
  for (int turn = 0; turn < 20; ++turn) {
    const int choice = draws.Next(2);
    if (choice == 0) dir = TurnedClockwise(dir);
    if (choice == 1) dir = TurnedCounterClockwise(dir);
    if (choice == 2) SquareAhead(x, y, dir, &x, &y);
    MoveEnemies();
    ASSERT_EQ(wanderer.dir, dir) << "turn " << turn;
    ASSERT_EQ(wanderer.x, x) << "turn " << turn;
    ASSERT_EQ(wanderer.y, y) << "turn " << turn;
  }
  // This checks that the kit's next draw matches the next expected draw, so MoveEnemies used
  // exactly one draw per turn.
  EXPECT_EQ(KitRandom(1000000), draws.Next(1000000));  // no draw more, no draw less
}

// Every neighbour blocks the wanderer: floor, wall, stairs, void, or an active or spotter enemy.
// So each drawn step is refused, and a second Next(1) draw picks the turn: 0 clockwise, 1
// counter-clockwise. At corner (0,0), two neighbours are off the map and the other two are floor.
TEST_F(Wanderer, RefusedStepDrawsAgainToTurn) {
  struct Block_Case {
    const char* name;
    int x, y;
    int neighbourCode;   // written on the four neighbours (on an 8 map)
    int neighbourState;  // an enemy in this state on each neighbour, or -1
  };
  const Block_Case cases[] = {
      {"floor", 20, 20, kSquareFloor, -1},
      {"wall", 20, 20, kSquareWall, -1},
      {"stairs", 20, 20, kSquareStairs, -1},
      {"void", 20, 20, kSquareVoid, -1},
      {"active enemies", 20, 20, kSquareWander, kEnemyActive},
      {"spotters", 20, 20, kSquareWander, kEnemySpotter},
      {"map corner", 0, 0, kSquareFloor, -1},
  };
  constexpr std::uint32_t kSeed = 77;
  for (const Block_Case& c : cases) {
    SetUp();
    FillMap(kSquareWander);
    const Map_Square neighbours[] = {
        {c.x - 1, c.y}, {c.x + 1, c.y}, {c.x, c.y - 1}, {c.x, c.y + 1}};
    // Blocking enemies start at slot 10, so they stay clear of the wanderer's slot 1.
    int slot = 10;
    for (const Map_Square& square : neighbours) {
      // SquareCode reports void for squares off the map; on this all-wander map, that only happens
      // at the corner.
      if (SquareCode(square.x, square.y) == kSquareVoid) continue;  // off the map
      Stage.Map[square.x][square.y] = c.neighbourCode;
      if (c.neighbourState >= 0)
        PlaceEnemy(slot++, square.x, square.y, kEnemyStill, 0).state = c.neighbourState;
    }
    // The seed is reset for each case, so every case replays the same draws.
    KitTestSetRandomSeed(kSeed);
    Expected_Draws draws(kSeed);
    Enemy_On_Stage& wanderer = PlaceEnemy(1, c.x, c.y, kEnemyWanderer, kFacingUp);
    int dir = kFacingUp;
    for (int turn = 0; turn < 20; ++turn) {
      int choice = draws.Next(2);
      if (choice == 2) choice = draws.Next(1);  // the step is refused
      dir = choice == 0 ? TurnedClockwise(dir) : TurnedCounterClockwise(dir);
      MoveEnemies();
      ASSERT_EQ(wanderer.dir, dir) << c.name << " turn " << turn;
      ASSERT_EQ(wanderer.x, c.x) << c.name;
      ASSERT_EQ(wanderer.y, c.y) << c.name;
    }
  }
}

// In the seed found here, the first two draws are both "step". Slot 2 moves from (20,19) onto
// (20,20) first. Slot 3 then finds (20,20) taken, is refused, and its third draw turns it from up
// to right (0) or left (1).
TEST_F(Wanderer, LaterSlotsSeeEarlierSlotsAlreadyMoved) {
  // Both draw "step" towards the same free square: slot 2 gets there first.
  FillMap(kSquareWander);
  const std::uint32_t seed = SeedStartingWith({2, 2});
  KitTestSetRandomSeed(seed);
  Expected_Draws draws(seed);
  draws.Next(2);
  draws.Next(2);
  const int refusedTurn = draws.Next(1);
  Enemy_On_Stage& first = PlaceEnemy(2, 20, 19, kEnemyWanderer, kFacingDown);
  Enemy_On_Stage& second = PlaceEnemy(3, 20, 21, kEnemyWanderer, kFacingUp);
  MoveEnemies();
  EXPECT_EQ(first.y, 20);
  EXPECT_EQ(second.y, 21);
  EXPECT_EQ(second.dir, refusedTurn == 0 ? kFacingRight : kFacingLeft);
}

// Ahead of a wanderer off the map there is only void, so the step is refused. The turn is still
// drawn: from right, 0 gives down and 1 gives up.
TEST_F(Wanderer, FarOffTheMapItStillDrawsAndTurns) {
  const std::uint32_t seed = SeedStartingWith({2});
  KitTestSetRandomSeed(seed);
  Expected_Draws draws(seed);
  draws.Next(2);
  const int refusedTurn = draws.Next(1);
  Enemy_On_Stage& wanderer = PlaceEnemy(1, INT_MAX, INT_MAX, kEnemyWanderer, kFacingRight);
  MoveEnemies();
  EXPECT_EQ(wanderer.x, INT_MAX);
  EXPECT_EQ(wanderer.dir, refusedTurn == 0 ? kFacingDown : kFacingUp);
}

class Sighting : public EnemyTurn {};

// Offsets grow to the right in x and downwards in y. The enemy sees its own square and the three
// squares in its front row, but not two squares ahead, to its sides or behind it. An out-of-range
// facing sees only the enemy's own square. Clearing the enemies before each placement matters
// because a spotter is not tested again.
TEST_F(Sighting, AnEnemySeesItsOwnSquareAndTheThreeInFront) {
  struct Sight_Case {
    int dir;
    std::vector<Map_Square> seen;  // offsets from the enemy
    std::vector<Map_Square> unseen;
  };
  const std::vector<Map_Square> everyNeighbour = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                                  {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
  const Sight_Case cases[] = {
      {kFacingDown, {{0, 0}, {-1, 1}, {0, 1}, {1, 1}}, {{0, 2}, {-1, 0}, {1, 0}, {0, -1}}},
      {kFacingLeft, {{0, 0}, {-1, -1}, {-1, 0}, {-1, 1}}, {{-2, 0}, {0, -1}, {0, 1}, {1, 0}}},
      {kFacingRight, {{0, 0}, {1, -1}, {1, 0}, {1, 1}}, {{2, 0}, {0, -1}, {0, 1}, {-1, 0}}},
      {kFacingUp, {{0, 0}, {-1, -1}, {0, -1}, {1, -1}}, {{0, -2}, {-1, 0}, {1, 0}, {0, 1}}},
      {4, {{0, 0}}, everyNeighbour},
      {-1, {{0, 0}}, everyNeighbour},
  };
  for (const Sight_Case& c : cases) {
    for (bool expectSeen : {true, false}) {
      for (const Map_Square& offset : expectSeen ? c.seen : c.unseen) {
        ClearEnemies();
        Enemy_On_Stage& enemy = PlaceEnemy(9, 20, 20, kEnemyStill, c.dir);
        Player.x = 20 + offset.x;
        Player.y = 20 + offset.y;
        EXPECT_EQ(IsPlayerSpotted(), expectSeen)
            << "dir " << c.dir << " offset " << offset.x << "," << offset.y;
        EXPECT_EQ(enemy.state, expectSeen ? kEnemySpotter : kEnemyActive);
      }
    }
  }
}

// Both squares between the enemy and (21,21) are walls, yet the diagonal is still seen, so the
// sighting test ignores the walls in between.
TEST_F(Sighting, WallsDoNotHideTheNinjaDiagonallyInFront) {
  PlaceEnemy(1, 20, 20, kEnemyStill, kFacingRight);
  Stage.Map[21][20] = kSquareWall;
  Stage.Map[20][21] = kSquareWall;
  Player.x = 21;
  Player.y = 21;
  EXPECT_TRUE(IsPlayerSpotted());
}

// Enemies at slots 3 and 40 both become spotters, so a sighting does not end the search. The enemy
// at (35,35) is too far away to see. The absent enemy on the ninja's own square stays absent.
TEST_F(Sighting, OneCallMarksEverySpotterAndSkipsTheRest) {
  Enemy_On_Stage& above = PlaceEnemy(3, 30, 29, kEnemyStill, kFacingDown);
  Enemy_On_Stage& beside = PlaceEnemy(40, 31, 30, kEnemyStill, kFacingLeft);
  Enemy_On_Stage& away = PlaceEnemy(41, 35, 35, kEnemyStill, kFacingLeft);
  Enemy_On_Stage& absent = PlaceEnemy(0, 30, 30, kEnemyStill, kFacingLeft);
  absent.state = kEnemyAbsent;
  Player.x = 30;
  Player.y = 30;
  EXPECT_TRUE(IsPlayerSpotted());
  EXPECT_EQ(above.state, kEnemySpotter);
  EXPECT_EQ(beside.state, kEnemySpotter);
  EXPECT_EQ(away.state, kEnemyActive);
  EXPECT_EQ(absent.state, kEnemyAbsent);
  // Spotters are not tested again: with no other watcher, nothing new is seen.
  EXPECT_FALSE(IsPlayerSpotted());
  EXPECT_EQ(above.state, kEnemySpotter);
}

}  // namespace
