// The cost of one frame of each scene, as RunGame's loop runs it (pump, frame pass,
// present), on the headless software renderer with the shipped data. Each scene is put
// in its heaviest steady state and kept there; every benchmark also reports the frame's
// share of the 1/60 s budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iterator>

#include "game/action_setup.h"
#include "game/characters.h"
#include "game/enemies.h"
#include "game/floor_data.h"
#include "game/frame_loop.h"
#include "game/stage.h"
#include "kit/kit_test.h"
#include "tests/support/headless_game.h"

namespace {

// One frame budget at 60 frames a second, in seconds.
constexpr double kFrameBudgetSeconds = 1.0 / 60.0;

// How a timed frame is drawn. The kit draws only what changed since the last frame, and
// these scenes are held still: `kInFull` makes it forget the last frame first, which is
// what a frame costs when it changes (a step, a change of zoom, the mini-game's motion).
enum class Drawn { kInFull, kAsRepeated };

// Runs the timed frames, each after `prepare` (if any), and reports the frame's share
// of the 1/60 s budget in percent. The budget is wall-clock time, so the frame
// benchmarks use real time too.
void TimeFrames(benchmark::State& state, void (*prepare)() = nullptr,
                Drawn drawn = Drawn::kInFull) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (prepare != nullptr) prepare();
    if (drawn == Drawn::kInFull) KitTestForgetLastFrame();
    RunOneFrame();
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  const double secondsPerFrame = elapsed.count() / static_cast<double>(state.iterations());
  state.counters["budget%"] = 100.0 * secondsPerFrame / kFrameBudgetSeconds;
}

int FloorDiv(int value, int divisor) {
  return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

// ---- The castle stage ----

// The ninja in the middle of floor 2 (the audience hall), so that at every tile size the
// picture is full of castle.
constexpr int kCastleFloor = 2;
constexpr int kNinjaX = 32;
constexpr int kNinjaY = 26;

struct Square_Range {
  int first, last;  // inclusive
};

// The map columns (or rows) that a screen span of `pixels` shows when the ninja's square,
// `centre`, starts at pixel `centrePixel`.
Square_Range VisibleSquares(int centre, int centrePixel, int pixels, int tileSize) {
  const int offset = centrePixel - tileSize * centre;
  const int first = std::max(0, FloorDiv(-offset, tileSize));
  const int last = std::min(kMapSize - 1, FloorDiv(pixels - 1 - offset, tileSize));
  return {first, last};
}

bool WatchesNinja(const Enemy_On_Stage& enemy) {
  Map_Square squares[kSightSquares];
  const int count = SightSquares(enemy, squares);
  for (int i = 0; i < count; ++i) {
    if (squares[i].x == Player.x && squares[i].y == Player.y) return true;
  }
  return false;
}

// Every enemy slot the floors use (1 to 63) active, of every kind and facing, spread evenly
// over the squares on screen; each turned so that it does not see the ninja, or the
// stage would start an encounter.
void SpreadEnemiesOnScreen(int tileSize) {
  const Square_Range columns = VisibleSquares(Player.x, kScreenWidth / 2, kScreenWidth, tileSize);
  const Square_Range rows = VisibleSquares(Player.y, kScreenHeight / 2, kScreenHeight, tileSize);
  const int width = columns.last - columns.first + 1;
  const int squares = width * (rows.last - rows.first + 1);
  constexpr int kPlaced = kEnemySlots - 1;
  for (int i = 0; i < kPlaced; ++i) {
    Enemy_On_Stage& enemy = Enemies[1 + i];
    const int index = i * squares / kPlaced;
    enemy.x = columns.first + index % width;
    enemy.y = rows.first + index / width;
    if (enemy.x == Player.x && enemy.y == Player.y) ++enemy.x;
    enemy.kind = i % (kEnemyWanderer + 1);
    enemy.dir = i % (kFacingUp + 1);
    enemy.state = kEnemyActive;
    while (WatchesNinja(enemy)) enemy.dir = (enemy.dir + 1) % (kFacingUp + 1);
  }
}

void SetUpCastle(int tileSize) {
  SceneState = kSceneStage;
  Stage.Floor = kCastleFloor;
  ChangeFloor(kCastleFloor);
  Player.x = kNinjaX;
  Player.y = kNinjaY;
  Stage.TileSize = tileSize;
  SpreadEnemiesOnScreen(tileSize);
}

void TimeCastleFrames(benchmark::State& state, Drawn drawn) {
  HeadlessGame game;
  if (!game.started()) {
    state.SkipWithError("the game did not start");
    return;
  }
  SetUpCastle(static_cast<int>(state.range(0)));
  if (IsPlayerSpotted()) {
    state.SkipWithError("an enemy sees the ninja");
    return;
  }
  TimeFrames(state, nullptr, drawn);
  if (SceneState != kSceneStage || Stage.Spotted != 0)
    state.SkipWithError("the stage did not hold");
}

void BM_CastleStageFrame(benchmark::State& state) { TimeCastleFrames(state, Drawn::kInFull); }
// The same frame as the game repeats it while nothing moves: recorded, found unchanged and
// neither drawn nor presented.
void BM_CastleStageFrameUnchanged(benchmark::State& state) {
  TimeCastleFrames(state, Drawn::kAsRepeated);
}
// The farthest, the starting and the closest zoom.
void AtEachZoom(benchmark::internal::Benchmark* run) {
  run->ArgName("tile")->Arg(8)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond)->UseRealTime();
}
BENCHMARK(BM_CastleStageFrame)->Apply(AtEachZoom);
BENCHMARK(BM_CastleStageFrameUnchanged)->Apply(AtEachZoom);

// ---- The action mini-game ----

// Every slot of every group in play, on a grid over the upper part of the first screen:
// well clear of the ninja standing on the ground, so that nothing is collected or hits.
// Half the bombs fall, half show their blast.
constexpr int kObjectTop = 24;
constexpr int kObjectBottom = 330;
constexpr int kObjectLeft = 16;
constexpr int kObjectRight = 624;
constexpr double kBlastRadius = 40.0;
constexpr double kFallingBombRadius = 5.0;
constexpr double kBombFallSpeed = 3.0;
constexpr double kDartSpeed = 4.0;
constexpr double kTimeItemSpeed = 5.0;
// ActionTime held here: 30 seconds left and never a spawn frame (all groups are full anyway).
constexpr int kHeldActionTime = 1;
constexpr int kSettleFrames = 60;

struct Object_Group {
  Action_Object* slots;
  int count;
  double vx, vy;
};

// Puts every object back in its place before each frame, so that none leaves or runs out.
void FillGroups() {
  const Object_Group groups[] = {
      {Sushi, kSushiSlots, 0.0, 0.0},
      {TimeItems, kTimeItemSlots, 0.0, kTimeItemSpeed},
      {Shuriken, kShurikenSlots, kDartSpeed, 0.0},
      {Kunai, kKunaiSlots, -kDartSpeed, 0.0},
      {Bombs, kBombSlots, 0.0, 0.0},
  };
  int total = 0;
  for (const Object_Group& group : groups) total += group.count;
  constexpr int kColumns = 10;
  const int rows = (total + kColumns - 1) / kColumns;
  int placed = 0;
  for (const Object_Group& group : groups) {
    for (int i = 0; i < group.count; ++i, ++placed) {
      Action_Object& object = group.slots[i];
      object.X = ScrollX + kObjectLeft +
                 (placed % kColumns) * (kObjectRight - kObjectLeft) / (kColumns - 1);
      object.Y =
          kObjectTop + (placed / kColumns) * (kObjectBottom - kObjectTop) / std::max(1, rows - 1);
      object.VX = group.vx;
      object.VY = group.vy;
      object.Active = true;
    }
  }
  for (int i = 0; i < kBombSlots; ++i) {
    const bool blasting = i % 2 == 0;
    Bombs[i].R = blasting ? kBlastRadius : kFallingBombRadius;
    Bombs[i].VY = blasting ? 0.0 : kBombFallSpeed;
  }
  std::fill(std::begin(SushiLife), std::end(SushiLife), 1);
  ActionTime = kHeldActionTime;
}

int ActiveFixedBlocks() {
  return static_cast<int>(std::count_if(std::begin(FixedBlocks), std::end(FixedBlocks),
                                        [](const Action_Block& block) { return block.Active; }));
}

// The set-up draws its platform layout at random: seeds are tried until the heaviest one,
// the grid of twenty, comes up.
bool InitActionWithGrid() {
  for (unsigned seed = 1; seed <= 64; ++seed) {
    KitTestSetRandomSeed(seed);
    InitAction();
    if (ActiveFixedBlocks() == kBlockSlots) return true;
  }
  return false;
}

void BM_ActionFrame(benchmark::State& state) {
  HeadlessGame game;
  if (!game.started()) {
    state.SkipWithError("the game did not start");
    return;
  }
  if (!InitActionWithGrid()) {
    state.SkipWithError("no seed gave the grid of platforms");
    return;
  }
  SceneState = kSceneAction;
  for (int i = 0; i < kSettleFrames; ++i) RunOneFrame();  // the ninja lands, the view settles
  TimeFrames(state, FillGroups);
  if (SceneState != kSceneAction || ActionEnded != 0 || SushiCount != 0) {
    state.SkipWithError("the mini-game did not hold");
  }
}
BENCHMARK(BM_ActionFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- The title and the result screen ----

void BM_TitleFrame(benchmark::State& state) {
  HeadlessGame game;
  if (!game.started()) {
    state.SkipWithError("the game did not start");
    return;
  }
  TimeFrames(state);  // the prompt pulses on its own
  if (SceneState != kSceneTitle) state.SkipWithError("the title did not hold");
}
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

constexpr int kShownTurnTotal = 321;

void BM_ResultFrame(benchmark::State& state) {
  HeadlessGame game;
  if (!game.started()) {
    state.SkipWithError("the game did not start");
    return;
  }
  SceneState = kSceneResult;
  Player.turns = kShownTurnTotal;
  TimeFrames(state);
  if (SceneState != kSceneResult) state.SkipWithError("the result screen did not hold");
}
BENCHMARK(BM_ResultFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
