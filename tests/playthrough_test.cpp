// One whole game on the real program, headless, with the shipped data: start-up with the
// screen question answered No, the title, the how-to-play picture, floor 1 to the stairs,
// floor 2 to the king, an encounter played out in the mini-game, the escape through the
// changed map to the exit, the result, a new game, the title again and Esc.
//
// The route is not written down: every turn it is worked out afresh from the loaded maps,
// so the run follows the shipped castle wherever its maps change.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <iterator>
#include <string>
#include <vector>

#include "game/action_scene.h"
#include "game/action_setup.h"
#include "game/characters.h"
#include "game/csv.h"
#include "game/enemies.h"
#include "game/fade.h"
#include "game/frame_loop.h"
#include "game/stage.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/support/test_support.h"

namespace {

constexpr std::uint32_t kSeed = 20240611;
constexpr int kFrameBudget = 20000;  // far beyond a whole game: a stuck scene fails here

constexpr Rgb kBlack = {0, 0, 0};
constexpr Rgb kWhite = {255, 255, 255};
constexpr Rgb kClearGrey = {128, 128, 128};
constexpr Rgb kTurnPanelGround = {225, 225, 225};
constexpr int kTurnPanelX = 110, kTurnPanelY = 20;  // clear of the text
constexpr Rgb kActionPanelGround = {248, 238, 228};
constexpr int kActionPanelX = 154, kActionPanelY = 26;  // right of the sushi count
constexpr int kCentreX = 320, kCentreY = 240;

// Where the escape opens the secret passage on floor 2, and where it walls the way in.
constexpr Map_Square kEscapeOpened[] = {{1, 12}, {2, 12}, {1, 18}, {2, 18}};
constexpr Map_Square kEscapeWalled[] = {{6, 12}, {7, 12}, {8, 12}};

constexpr int kKillPhase = 0;
constexpr int kEscapePhase = 1;

// --------------------------------------------------------------- the castle --

constexpr int kSquares = kMapSize * kMapSize;
using Square_Set = std::bitset<kSquares>;

int Index(int x, int y) { return y * kMapSize + x; }
bool OnMap(int x, int y) { return x >= 0 && y >= 0 && x < kMapSize && y < kMapSize; }

// A square of the castle on one of its two floors.
struct Place {
  int floor, x, y;
  bool operator==(const Place& other) const {
    return floor == other.floor && x == other.x && y == other.y;
  }
};

std::string ToString(const Place& place) {
  return "floor " + std::to_string(place.floor) + " (" + std::to_string(place.x) + ", " +
         std::to_string(place.y) + ")";
}

Place Here() { return {Stage.Floor, Player.x, Player.y}; }

// A turn of the ninja: the key that makes it and the step it takes.
struct Turn_Key {
  int key;
  int dx, dy;
};
constexpr Turn_Key kTurnKeys[] = {
    {kKitKeyDown, 0, 1}, {kKitKeyLeft, -1, 0}, {kKitKeyRight, 1, 0},
    {kKitKeyUp, 0, -1},  {kKitKeyX, 0, 0},  // the wait
};
constexpr int kTurnKeyCount = static_cast<int>(std::size(kTurnKeys));

void AddSight(const Enemy_On_Stage& enemy, Square_Set* seen) {
  Map_Square squares[kSightSquares];
  const int count = SightSquares(enemy, squares);
  for (int i = 0; i < count; ++i) {
    if (OnMap(squares[i].x, squares[i].y)) seen->set(Index(squares[i].x, squares[i].y));
  }
}

// A floor as its files hold it: what the game finds on arriving there.
struct Floor_File {
  int map[kMapSize][kMapSize] = {};  // [x][y]
  std::vector<Enemy_On_Stage> enemies;
};

Floor_File ReadFloorFile(const char* mapPath, const char* enemyPath) {
  Floor_File floor;
  Csv_Table map;
  LoadCsv(map, mapPath);
  for (int y = 0; y < kMapSize && y < static_cast<int>(map.size()); ++y) {
    for (int x = 0; x < kMapSize && x < static_cast<int>(map[y].size()); ++x) {
      floor.map[x][y] = CellValue(map[y][x]);
    }
  }
  Csv_Table list;
  LoadCsv(list, enemyPath);
  for (std::size_t row = 1; row < list.size(); ++row) {  // row 0 is the heading
    if (list[row].size() < 4) continue;
    Enemy_On_Stage enemy;
    enemy.x = CellValue(list[row][0]);
    enemy.y = CellValue(list[row][1]);
    enemy.kind = CellValue(list[row][2]);
    enemy.dir = CellValue(list[row][3]);
    enemy.state = kEnemyActive;
    floor.enemies.push_back(enemy);
  }
  return floor;
}

// What the enemies of the loaded floor will see after each of their next turns; index t
// holds the squares seen once they have moved t times.
struct Sight_Forecast {
  std::vector<Square_Set> guards;     // the enemies whose turns draw no dice, exactly
  std::vector<Square_Set> wanderers;  // everything a wanderer might see, whatever its dice
};

// The guards' turns are played through the game's own MoveEnemies on the live enemies,
// which are put back afterwards; the wanderers are left out, so no dice are drawn.
std::vector<Square_Set> ForecastGuards(int turns) {
  Enemy_On_Stage saved[kEnemySlots];
  std::copy(std::begin(Enemies), std::end(Enemies), saved);
  for (Enemy_On_Stage& enemy : Enemies) {
    if (enemy.kind == kEnemyWanderer) enemy.state = kEnemyAbsent;
  }
  std::vector<Square_Set> seen(turns + 1);
  for (int turn = 0; turn <= turns; ++turn) {
    if (turn > 0) MoveEnemies();
    for (const Enemy_On_Stage& enemy : Enemies) {
      if (enemy.state == kEnemyActive) AddSight(enemy, &seen[turn]);
    }
  }
  std::copy(std::begin(saved), std::end(saved), Enemies);
  return seen;
}

// A wanderer's next turn is one of three: a turn either way or a step ahead. Further on it
// may stand anywhere it can walk to in as many steps, facing any way.
std::vector<Square_Set> ForecastWanderers(int turns) {
  std::vector<Square_Set> seen(turns + 1);
  for (const Enemy_On_Stage& enemy : Enemies) {
    if (enemy.state != kEnemyActive || enemy.kind != kEnemyWanderer) continue;
    AddSight(enemy, &seen[0]);
    Enemy_On_Stage turned = enemy;
    turned.TurnClockwise();
    AddSight(turned, &seen[1]);
    turned = enemy;
    turned.TurnCounterClockwise();
    AddSight(turned, &seen[1]);
    Enemy_On_Stage stepped = enemy;
    SquareAhead(enemy.x, enemy.y, enemy.dir, &stepped.x, &stepped.y);
    if (SquareCode(stepped.x, stepped.y) == kSquareWander) AddSight(stepped, &seen[1]);

    // Beyond the next turn: every square its steps reach by then, and all round each.
    Square_Set stands, around;
    std::vector<int> frontier;
    auto standOn = [&](int x, int y) {
      stands.set(Index(x, y));
      frontier.push_back(Index(x, y));
      for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
          if (OnMap(x + dx, y + dy)) around.set(Index(x + dx, y + dy));
        }
      }
    };
    if (OnMap(enemy.x, enemy.y)) standOn(enemy.x, enemy.y);
    for (int turn = 2; turn <= turns; ++turn) {
      std::vector<int> edge;
      edge.swap(frontier);
      for (int square : edge) {
        for (int k = 0; k < 4; ++k) {
          const int x = square % kMapSize + kTurnKeys[k].dx,
                    y = square / kMapSize + kTurnKeys[k].dy;
          if (SquareCode(x, y) == kSquareWander && !stands.test(Index(x, y))) standOn(x, y);
        }
      }
      seen[turn] |= around;
    }
  }
  return seen;
}

// How the route finder treats the enemies' eyes on a turn.
enum class Boldness {
  kSneak,  // out of sight as far ahead as it can see a way
  kBold,   // the shortest way, seen or not
  kSeek,   // into a guard's sight on purpose: the run needs an encounter
};

// How many turns ahead a sneaking ninja plans.
constexpr int kLookAhead = 32;

// Works out the ninja's turns from the live game: the loaded floor as the game holds it (with
// the escape's changes once made), the other floor as its files hold it, the goal of the
// phase (the tatami, then the exit) and what the enemies will see in the turns to come.
class Route_Finder {
 public:
  Route_Finder()
      : floors_{ReadFloorFile("sound/stage.csv", "sound/enemy.csv"),
                ReadFloorFile("sound/stage2.csv", "sound/enemy2.csv")} {
    for (int floor : {1, 2}) {
      for (const Enemy_On_Stage& enemy : floors_[floor - 1].enemies)
        AddSight(enemy, &seenOnArrival_[floor - 1]);
    }
  }

  int CodeAt(const Place& place) const {
    if (place.floor == Stage.Floor) return SquareCode(place.x, place.y);
    if (!OnMap(place.x, place.y) || (place.floor != 1 && place.floor != 2)) return kSquareVoid;
    if (place.floor == 2 && Stage.Phase == kEscapePhase) {
      // The game changes floor 2 on the first turn there; plan as if it had.
      for (const Map_Square& square : kEscapeOpened) {
        if (square.x == place.x && square.y == place.y) return kSquareFloor;
      }
      for (const Map_Square& square : kEscapeWalled) {
        if (square.x == place.x && square.y == place.y) return kSquareWall;
      }
    }
    return floors_[place.floor - 1].map[place.x][place.y];
  }

  // Where a turn leads, the stairs included; false when the step is refused.
  bool Follow(const Place& from, const Turn_Key& turn, Place* to) const {
    *to = {from.floor, from.x + turn.dx, from.y + turn.dy};
    const int code = CodeAt(*to);
    if (code == kSquareVoid || code == kSquareWall) return false;
    if (code == kSquareStairs && (turn.dx != 0 || turn.dy != 0)) {
      *to = (from.floor == 1) ? Place{2, to->x - 2, to->y + 6} : Place{1, to->x, to->y - 6};
    }
    return OnMap(to->x, to->y);
  }

  bool IsGoal(const Place& place) const {
    return CodeAt(place) == (Stage.Phase == kKillPhase ? kSquareTatami : kSquareExit);
  }

  // Turns from the place to the phase's goal, -1 when there is no way.
  int DistanceToGoal(const Place& place) const { return DistanceField()[Slot(place)]; }

  // The next turn as an index of kTurnKeys, or -1 when the goal cannot be reached.
  int ChooseTurn(Boldness boldness) const {
    const std::vector<int> field = DistanceField();
    if (field[Slot(Here())] < 0) return -1;
    if (boldness == Boldness::kSneak) {
      const Sight_Forecast forecast = {ForecastGuards(kLookAhead), ForecastWanderers(kLookAhead)};
      // First with every wanderer's reach counted, then with its next turn only.
      for (bool wanderersFarAhead : {true, false}) {
        const int turn = CarefulTurn(field, forecast, wanderersFarAhead);
        if (turn >= 0) return turn;
      }
    }
    if (boldness == Boldness::kSeek) {
      const Square_Set seen = ForecastGuards(1)[1];
      for (int k = 0; k < kTurnKeyCount; ++k) {
        Place to;
        if (Follow(Here(), kTurnKeys[k], &to) && IsSeen(to, seen) && field[Slot(to)] >= 0) return k;
      }
    }
    return ShortestTurn(field);
  }

 private:
  static int Slot(const Place& place) {
    return (place.floor - 1) * kSquares + Index(place.x, place.y);
  }
  static Place PlaceOf(int slot) {
    return {slot / kSquares + 1, slot % kSquares % kMapSize, slot % kSquares / kMapSize};
  }

  // The distance of every place to the goal, keeping clear of the squares that still guards
  // watch wherever the ninja's place allows.
  std::vector<int> DistanceField() const {
    Square_Set watched[2] = {StillGuardSight(1), StillGuardSight(2)};
    std::vector<int> field = DistanceField(watched);
    if (field[Slot(Here())] >= 0) return field;
    watched[0].reset();
    watched[1].reset();
    return DistanceField(watched);
  }

  bool IsWalkable(const Place& place) const {
    const int code = CodeAt(place);
    return code != kSquareVoid && code != kSquareWall;
  }

  // A search backwards from the goal over the turns that lead into each place: a step from
  // a square next to it, or a step onto stairs of the other floor that land on it.
  std::vector<int> DistanceField(const Square_Set (&watched)[2]) const {
    std::vector<Place> stairs;
    std::vector<int> field(2 * kSquares, -1);
    std::deque<int> todo;
    for (int slot = 0; slot < 2 * kSquares; ++slot) {
      const Place place = PlaceOf(slot);
      if (CodeAt(place) == kSquareStairs) stairs.push_back(place);
      if (IsWalkable(place) && IsGoal(place)) {
        field[slot] = 0;
        todo.push_back(slot);
      }
    }
    auto reach = [&](const Place& from, int distance) {
      if (!IsWalkable(from) || CodeAt(from) == kSquareStairs || field[Slot(from)] >= 0) return;
      field[Slot(from)] = distance;
      todo.push_back(Slot(from));
    };
    while (!todo.empty()) {
      const int slot = todo.front();
      todo.pop_front();
      const Place place = PlaceOf(slot);
      if (field[slot] > 0 && watched[place.floor - 1].test(Index(place.x, place.y))) continue;
      for (int k = 0; k < 4; ++k) {
        reach({place.floor, place.x - kTurnKeys[k].dx, place.y - kTurnKeys[k].dy}, field[slot] + 1);
      }
      for (const Place& step : stairs) {
        Place landing;
        if (step.floor == place.floor ||
            !Follow({step.floor, step.x, step.y - 1}, kTurnKeys[0], &landing))
          continue;
        if (!(landing == place)) continue;
        for (int k = 0; k < 4; ++k) {
          reach({step.floor, step.x - kTurnKeys[k].dx, step.y - kTurnKeys[k].dy}, field[slot] + 1);
        }
      }
    }
    return field;
  }

  // The first turn of the way that stays out of sight for the turns ahead and ends nearest
  // the goal: a search over the squares of the loaded floor, turn by turn. -1 when every
  // way is seen before the end of the look-ahead, the stairs or the goal.
  int CarefulTurn(const std::vector<int>& field, const Sight_Forecast& forecast,
                  bool wanderersFarAhead) const {
    int best = -1, bestScore = 0;
    auto consider = [&](int firstTurn, int score) {
      if (best < 0 || score < bestScore) {
        best = firstTurn;
        bestScore = score;
      }
    };
    std::vector<int> firstTurnAt(kSquares, -1);  // of the squares reached at this turn
    std::vector<int> reached = {Index(Player.x, Player.y)};
    for (int turn = 1; turn <= kLookAhead && !reached.empty(); ++turn) {
      Square_Set seen = forecast.guards[turn];
      if (turn == 1 || wanderersFarAhead) seen |= forecast.wanderers[turn];
      std::vector<int> next;
      std::vector<int> nextFirstTurn(kSquares, -1);
      for (int square : reached) {
        const Place from = {Stage.Floor, square % kMapSize, square / kMapSize};
        for (int k = 0; k < kTurnKeyCount; ++k) {
          const int firstTurn = (turn == 1) ? k : firstTurnAt[square];
          Place to;
          if (!Follow(from, kTurnKeys[k], &to) || field[Slot(to)] < 0) continue;
          if (to.floor != Stage.Floor) {  // down or up the stairs: the search ends there
            if (!seenOnArrival_[to.floor - 1].test(Index(to.x, to.y)))
              consider(firstTurn, turn + field[Slot(to)]);
            continue;
          }
          const int landing = Index(to.x, to.y);
          if (seen.test(landing)) continue;
          if (IsGoal(to)) {
            consider(firstTurn, turn);
            continue;
          }
          if (nextFirstTurn[landing] >= 0) continue;
          nextFirstTurn[landing] = firstTurn;
          next.push_back(landing);
        }
      }
      reached.swap(next);
      firstTurnAt.swap(nextFirstTurn);
    }
    for (int square : reached) {
      consider(firstTurnAt[square],
               kLookAhead + field[Slot({Stage.Floor, square % kMapSize, square / kMapSize})]);
    }
    return best;
  }

  // The first turn of a shortest way, seen or not.
  int ShortestTurn(const std::vector<int>& field) const {
    int best = -1, bestDistance = 0;
    for (int k = 0; k < kTurnKeyCount; ++k) {
      Place to;
      if (!Follow(Here(), kTurnKeys[k], &to)) continue;
      const int distance = field[Slot(to)];
      if (distance >= 0 && (best < 0 || distance < bestDistance)) {
        best = k;
        bestDistance = distance;
      }
    }
    return best;
  }

  bool IsSeen(const Place& place, const Square_Set& seenHere) const {
    const Square_Set& seen =
        (place.floor == Stage.Floor) ? seenHere : seenOnArrival_[place.floor - 1];
    return seen.test(Index(place.x, place.y));
  }

  Square_Set StillGuardSight(int floor) const {
    Square_Set seen;
    if (floor == Stage.Floor) {
      for (const Enemy_On_Stage& enemy : Enemies) {
        if (enemy.state == kEnemyActive && enemy.kind == kEnemyStill) AddSight(enemy, &seen);
      }
    } else {
      for (const Enemy_On_Stage& enemy : floors_[floor - 1].enemies) {
        if (enemy.kind == kEnemyStill) AddSight(enemy, &seen);
      }
    }
    return seen;
  }

  Floor_File floors_[2];
  Square_Set seenOnArrival_[2];  // by the enemies of each floor, fresh from their list
};

// ----------------------------------------------------------------- the run --

// Turns without coming nearer the goal before the ninja stops waiting for a guard to look
// away and walks on regardless.
constexpr int kPatience = 40;
constexpr int kMostTurns = 3000;

class Playthrough : public ::testing::Test {
 protected:
  void SetUp() override {
    KitTestClearMessageBoxLog();
    KitTestEnableHeadless(true);
    KitTestSetRandomSeed(kSeed);
    KitTestSetMessageBoxAnswer(kKitIdNo);
    ASSERT_EQ(StartUpGame(), 0);
    started_ = true;
  }
  void TearDown() override {
    if (started_) KitShutDown();
  }

  // One pass of the loop as RunGame runs it. The frame is presented at the start of the
  // next pass, so that its pixels can be read in between.
  bool RunFrame() {
    if (frames_ > 0) KitPresentFrame();
    if (KitPumpMessages() != 0) {
      ADD_FAILURE() << "the window closed at frame " << frames_;
      return false;
    }
    if (!RunFramePass()) {
      ADD_FAILURE() << "the loop ended at frame " << frames_ << " in scene " << SceneState;
      return false;
    }
    if (++frames_ >= kFrameBudget) {
      ADD_FAILURE() << "stuck in scene " << SceneState << " at " << ToString(Here())
                    << ": countdown " << SwitchCountdown << ", lock " << InputLock << ", picture "
                    << HowToPlayRequest << ", spotted " << Stage.Spotted << ", fade " << FadeState;
      return false;
    }
    return true;
  }

  template <typename Condition>
  bool RunUntil(Condition condition) {
    while (!condition()) {
      if (!RunFrame()) return false;
    }
    return true;
  }

  // Down for one pass, up for the next: a fresh press.
  bool Press(int key) {
    KitTestSetKey(key, true);
    const bool ran = RunFrame();
    KitTestSetKey(key, false);
    return ran && RunFrame();
  }

  // Whether the stage will take a turn in the next pass.
  static bool StageTakesATurn() {
    return SceneState == kSceneStage && HowToPlayRequest == 0 && SwitchCountdown == 0 &&
           (InputLock == 0 || InputLock == kSwitchLockFrames - 1);
  }

  // Runs a requested fade to its black hold and checks the screen is black there.
  bool ExpectFadeToBlack(const char* what) {
    if (!RunUntil([] { return FadeState == kFadeHolding; })) return false;
    EXPECT_EQ(PixelAt(kCentreX, kCentreY), kBlack) << what;
    EXPECT_EQ(PixelAt(kTurnPanelX, kTurnPanelY), kBlack) << what;
    return true;
  }

  // The title as start-up leaves it, Z, and the how-to-play picture shown and dismissed.
  void StartFromTitle();
  // Turns until the phase's end: the kill, or the result screen after the exit.
  bool WalkPhase(int phase);
  bool TakeTurn();
  Boldness ChooseBoldness() const;
  // From the sighting back to the stage: the alarm cut with Z, the mini-game played to its
  // end, and its charge added to the turns.
  bool PlayEncounter();
  static void SteerForSushi();

  bool started_ = false;
  ShippedDataDir data_;
  Route_Finder route_;
  int frames_ = 0;
  int expectedTurns_ = 0;  // counted here turn by turn and charge by charge
  int escapeTurns_ = 0;
  int encounters_ = 0;
  std::string charges_;  // each encounter's, for the summary
  bool walkedSecretPassage_ = false;
  int closest_ = 0;       // nearest the goal this phase, in turns
  int stalledTurns_ = 0;  // turns since it was last bettered
};

void Playthrough::StartFromTitle() {
  ASSERT_EQ(KitTestMessageBoxLog().size(), 1u);
  EXPECT_NE(KitTestMessageBoxLog()[0].find("フルスクリーンにしますか？"), std::string::npos);
  EXPECT_FALSE(KitTestIsFullscreen());  // answered No
  ASSERT_TRUE(RunUntil([&] { return frames_ >= 5; }));
  EXPECT_EQ(SceneState, kSceneTitle);
  EXPECT_FALSE(PixelAt(kCentreX, kCentreY) == kClearGrey);  // the title picture covers it
  EXPECT_FALSE(PixelAt(kTurnPanelX, kTurnPanelY) == kTurnPanelGround);

  ASSERT_TRUE(Press(kKitKeyZ));
  EXPECT_EQ(HowToPlayRequest, 1);
  ASSERT_TRUE(RunUntil([] { return HowToPlayState == kHowToPlayShown; }));
  EXPECT_EQ(SceneState, kSceneStage);  // the picture covers the change of scene
  EXPECT_FALSE(PixelAt(kTurnPanelX, kTurnPanelY) == kTurnPanelGround);
  ASSERT_TRUE(RunFrame());
  ASSERT_EQ(HowToPlayState, kHowToPlayShown);  // it waits for Z
  ASSERT_TRUE(Press(kKitKeyZ));
  ASSERT_TRUE(RunUntil([] { return HowToPlayRequest == 0; }));
  EXPECT_EQ(PixelAt(kTurnPanelX, kTurnPanelY), kTurnPanelGround);
  EXPECT_EQ(Here(), (Place{1, kPlayerStartX, kPlayerStartY}));
  EXPECT_EQ(Player.turns, 0);
}

Boldness Playthrough::ChooseBoldness() const {
  if (encounters_ == 0 && Stage.Phase == kEscapePhase) return Boldness::kSeek;
  return stalledTurns_ > kPatience ? Boldness::kBold : Boldness::kSneak;
}

bool Playthrough::TakeTurn() {
  const Place from = Here();
  const int choice = route_.ChooseTurn(ChooseBoldness());
  if (choice < 0) {
    ADD_FAILURE() << "no way to the " << (Stage.Phase == kKillPhase ? "tatami" : "exit") << " from "
                  << ToString(from);
    return false;
  }
  Place to;
  route_.Follow(from, kTurnKeys[choice], &to);
  const bool counts = Stage.Phase == kEscapePhase;  // the kill's own step is not counted
  if (!Press(kTurnKeys[choice].key)) return false;

  EXPECT_EQ(Here(), to) << "from " << ToString(from);
  if (counts) {
    ++expectedTurns_;
    ++escapeTurns_;
  }
  EXPECT_EQ(Player.turns, expectedTurns_) << "after the turn to " << ToString(to);
  if (Stage.Phase == kEscapePhase && Stage.Floor == 2) {
    for (const Map_Square& square : kEscapeOpened) {
      if (Player.x == square.x && Player.y == square.y) walkedSecretPassage_ = true;
    }
  }
  if (to.floor != from.floor && Stage.Spotted == 0) {
    if (!ExpectFadeToBlack("the stairs")) return false;
  }

  const int distance = route_.DistanceToGoal(Here());
  if (distance < closest_) {
    closest_ = distance;
    stalledTurns_ = 0;
  } else {
    ++stalledTurns_;
  }
  return true;
}

bool Playthrough::WalkPhase(int phase) {
  closest_ = route_.DistanceToGoal(Here());
  stalledTurns_ = 0;
  for (int turn = 0; turn < kMostTurns; ++turn) {
    while (!StageTakesATurn()) {
      if (phase == kKillPhase && Stage.Phase == kEscapePhase) return true;
      if (phase == kEscapePhase && SceneState == kSceneResult) return true;
      if (SceneState == kSceneStage && Stage.Spotted == 1) {
        if (!PlayEncounter()) return false;
        continue;
      }
      if (!RunFrame()) return false;
    }
    if (!TakeTurn()) return false;
    if (phase == kKillPhase && Stage.Phase == kEscapePhase) return true;
  }
  ADD_FAILURE() << "still walking after " << kMostTurns << " turns, at " << ToString(Here());
  return false;
}

void Playthrough::SteerForSushi() {
  const Action_Object* target = nullptr;
  double nearest = 0.0;
  for (const Action_Object& sushi : Sushi) {
    if (!sushi.Active) continue;
    const double dx = sushi.X - ActionPlayer.X, dy = sushi.Y - ActionPlayer.Y;
    if (target == nullptr || dx * dx + dy * dy < nearest) {
      target = &sushi;
      nearest = dx * dx + dy * dy;
    }
  }
  const double reach = ActionPlayer.R / 2;
  const bool found = target != nullptr;
  KitTestSetKey(kKitKeyLeft, found && target->X < ActionPlayer.X - reach);
  KitTestSetKey(kKitKeyRight, found && target->X > ActionPlayer.X + reach);
  KitTestSetKey(kKitKeyZ, found && target->Y < ActionPlayer.Y - ActionPlayer.R);
  KitTestSetKey(kKitKeyDown, found && target->Y > ActionPlayer.Y + ActionPlayer.R);
}

bool Playthrough::PlayEncounter() {
  ++encounters_;
  const int turnsBefore = Player.turns;
  if (!Press(kKitKeyZ)) return false;  // cuts the alarm's wait short
  EXPECT_LE(SwitchCountdown, 60);
  if (!RunUntil([] { return SceneState == kSceneActionStart; })) return false;
  if (!RunFrame()) return false;
  EXPECT_EQ(SceneState, kSceneAction);
  if (!ExpectFadeToBlack("the way into the mini-game")) return false;
  for (const Enemy_On_Stage& enemy : Enemies) EXPECT_NE(enemy.state, kEnemySpotter);
  if (!RunUntil([] { return FadeState == kFadeIdle; })) return false;
  EXPECT_EQ(PixelAt(kActionPanelX, kActionPanelY), kActionPanelGround);

  while (ActionEnded == 0) {
    SteerForSushi();
    if (!RunFrame()) return false;
  }
  KitTestReleaseAllKeys();
  const int charge = (SushiCount == kSushiGoal) ? 20 - ActionTime / 180 : 35 - 3 * SushiCount;
  charges_ += " " + std::to_string(charge);
  if (!RunUntil([] { return SceneState == kSceneStage; })) return false;
  expectedTurns_ += charge;
  EXPECT_EQ(Player.turns, turnsBefore + charge) << SushiCount << " sushi at time " << ActionTime;
  EXPECT_EQ(Stage.Spotted, 0);
  return true;
}

TEST_F(Playthrough, FromStartUpThroughAWholeGameAndBackToTheTitle) {
  ASSERT_NO_FATAL_FAILURE(StartFromTitle());

  // Floor 1 to the stairs, floor 2 to the king.
  ASSERT_TRUE(WalkPhase(kKillPhase));
  EXPECT_EQ(Here(), (Place{2, kKingX, kKingY}));
  EXPECT_EQ(Player.turns, expectedTurns_);  // only encounters cost turns before the kill
  for (const Map_Square& square : kEscapeOpened)
    EXPECT_EQ(Stage.Map[square.x][square.y], kSquareFloor);
  for (const Map_Square& square : kEscapeWalled)
    EXPECT_EQ(Stage.Map[square.x][square.y], kSquareWall);
  if (Stage.Spotted == 0) {
    ASSERT_TRUE(ExpectFadeToBlack("the kill"));
  }

  // The escape, by way of the passage the kill opened, to the exit.
  ASSERT_TRUE(WalkPhase(kEscapePhase));
  EXPECT_GE(encounters_, 1);
  EXPECT_TRUE(walkedSecretPassage_);
  EXPECT_EQ(Player.turns, expectedTurns_);

  // The result, once its fade has cleared: the two lines of text in white.
  ASSERT_TRUE(RunUntil([] { return FadeState == kFadeIdle && InputLock == 0; }));
  EXPECT_EQ(SceneState, kSceneResult);
  EXPECT_FALSE(PixelAt(kTurnPanelX, kTurnPanelY) == kTurnPanelGround);
  auto whitePixels = [](int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) count += PixelAt(x, y) == kWhite;
    }
    return count;
  };
  EXPECT_GT(whitePixels(50, 240, 640, 320), 500) << "the line of success";
  EXPECT_GT(whitePixels(120, 340, 640, 420), 500) << "the turn total";
  std::printf("playthrough: %d turns of escape, encounters charging%s, total %d, %d frames\n",
              escapeTurns_, charges_.c_str(), Player.turns, frames_);

  // Z: a new game, and the title again.
  ASSERT_TRUE(Press(kKitKeyZ));
  ASSERT_TRUE(RunUntil([] { return SceneState == kSceneTitle && FadeState == kFadeIdle; }));
  EXPECT_EQ(Player.turns, 0);
  EXPECT_EQ(Here(), (Place{1, kPlayerStartX, kPlayerStartY}));
  EXPECT_EQ(Stage.Phase, kKillPhase);
  EXPECT_FALSE(PixelAt(kCentreX, kCentreY) == kClearGrey);
  EXPECT_FALSE(PixelAt(kTurnPanelX, kTurnPanelY) == kTurnPanelGround);

  // Esc ends the loop before the frame is drawn.
  KitPresentFrame();
  KitTestSetKey(kKitKeyEscape, true);
  ASSERT_EQ(KitPumpMessages(), 0);
  EXPECT_FALSE(RunFramePass());
}

// The whole program through RunGame, with its input scripted by frame: the start-up
// question, the title's Z, the stage, and Esc ending it with exit code 0.
TEST(PlaythroughExit, EscEndsTheProgramWithExitCodeZero) {
  ShippedDataDir data;
  KitTestClearMessageBoxLog();
  KitTestEnableHeadless(true);
  KitTestSetRandomSeed(kSeed);
  KitTestSetMessageBoxAnswer(kKitIdNo);
  KitTestScriptKey(10, kKitKeyZ, true);
  KitTestScriptKey(11, kKitKeyZ, false);
  KitTestScriptKey(90, kKitKeyEscape, true);
  EXPECT_EQ(RunGame(), 0);
  EXPECT_EQ(KitTestMessageBoxLog().size(), 1u);
  EXPECT_EQ(KitTestPresentedFrames(), 90);
  EXPECT_EQ(SceneState, kSceneStage);
}

}  // namespace
