#include "tests/support/castle_route.h"

#include <algorithm>
#include <deque>
#include <iterator>

#include "game/characters.h"
#include "game/csv.h"
#include "game/scene_switch.h"
#include "kit/kit.h"

const Turn_Key kTurnKeys[kTurnKeyCount] = {
    {kKitKeyDown, 0, 1}, {kKitKeyLeft, -1, 0}, {kKitKeyRight, 1, 0},
    {kKitKeyUp, 0, -1},  {kKitKeyX, 0, 0},
};

Boldness BoldnessFor(bool seekSight, int stalledTurns) {
  if (seekSight) return Boldness::kSeek;
  return stalledTurns > kPatience ? Boldness::kBold : Boldness::kSneak;
}

bool StageTakesATurn() {
  return SceneState == kSceneStage && HowToPlayRequest == 0 && IsStageLogicOpen();
}

namespace {

constexpr int kSquares = kMapSize * kMapSize;
constexpr int kSteps = 4;       // the first four turn keys; the fifth is the wait
constexpr int kLookAhead = 32;  // turns that a sneaking ninja plans ahead

int Index(int x, int y) { return y * kMapSize + x; }
bool OnMap(int x, int y) { return x >= 0 && y >= 0 && x < kMapSize && y < kMapSize; }
int Slot(const Place& place) { return (place.floor - 1) * kSquares + Index(place.x, place.y); }
Place PlaceOf(int slot) {
  return {slot / kSquares + 1, slot % kSquares % kMapSize, slot % kSquares / kMapSize};
}

// Where stairs put the ninja on the other floor.
Place Arrival(const Place& stairs) {
  const Map_Square to = StairsArrival(stairs.floor, {stairs.x, stairs.y});
  return {stairs.floor == kLowerFloor ? kUpperFloor : kLowerFloor, to.x, to.y};
}

void AddSight(const Enemy_On_Stage& enemy, Square_Set* seen) {
  Map_Square squares[kSightSquares];
  const int count = SightSquares(enemy, squares);
  for (int i = 0; i < count; ++i) {
    if (OnMap(squares[i].x, squares[i].y)) seen->set(Index(squares[i].x, squares[i].y));
  }
}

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

// What the enemies whose turns draw no dice will see after each of their next turns (index
// t: once they have moved t times). Their turns are played through the game's own
// MoveEnemies on the live enemies, which are put back afterwards; the wanderers are left
// out, so no dice are drawn.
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

void AddNextTurnSight(const Enemy_On_Stage& wanderer, Square_Set* seen) {
  Enemy_On_Stage turned = wanderer;
  turned.TurnClockwise();
  AddSight(turned, seen);
  turned = wanderer;
  turned.TurnCounterClockwise();
  AddSight(turned, seen);
  Enemy_On_Stage stepped = wanderer;
  SquareAhead(wanderer.x, wanderer.y, wanderer.dir, &stepped.x, &stepped.y);
  if (SquareCode(stepped.x, stepped.y) == kSquareWander) AddSight(stepped, seen);
}

// Everything a wanderer might see after each of the next turns, whatever its dice: next
// turn it turns either way or steps ahead; further on it may stand on any square its steps
// reach by then, facing any way, and so see all round it.
std::vector<Square_Set> ForecastWanderers(int turns) {
  std::vector<Square_Set> seen(turns + 1);
  for (const Enemy_On_Stage& enemy : Enemies) {
    if (enemy.state != kEnemyActive || enemy.kind != kEnemyWanderer) continue;
    AddSight(enemy, &seen[0]);
    AddNextTurnSight(enemy, &seen[1]);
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
        for (int k = 0; k < kSteps; ++k) {
          const int x = square % kMapSize + kTurnKeys[k].dx;
          const int y = square / kMapSize + kTurnKeys[k].dy;
          if (SquareCode(x, y) == kSquareWander && !stands.test(Index(x, y))) standOn(x, y);
        }
      }
      seen[turn] |= around;
    }
  }
  return seen;
}

}  // namespace

std::string ToString(const Place& place) {
  return "floor " + std::to_string(place.floor) + " (" + std::to_string(place.x) + ", " +
         std::to_string(place.y) + ")";
}

Place PlayerPlace() { return {Stage.Floor, Player.x, Player.y}; }

Route_Finder::Route_Finder()
    : floors_{ReadFloorFile("sound/stage.csv", "sound/enemy.csv"),
              ReadFloorFile("sound/stage2.csv", "sound/enemy2.csv")} {
  for (int floor : {1, 2}) {
    for (const Enemy_On_Stage& enemy : floors_[floor - 1].enemies) {
      AddSight(enemy, &seenOnArrival_[floor - 1]);
    }
  }
}

int Route_Finder::CodeAt(const Place& place) const {
  if (place.floor == Stage.Floor) return SquareCode(place.x, place.y);
  if (!OnMap(place.x, place.y) || (place.floor != 1 && place.floor != 2)) return kSquareVoid;
  if (place.floor == 2 && Stage.Phase == kPhaseEscape) {
    // The game changes floor 2 on the first turn there; plan as if it had.
    for (const Map_Square& square : kEscapeOpenedSquares) {
      if (square.x == place.x && square.y == place.y) return kSquareFloor;
    }
    for (const Map_Square& square : kEscapeWalledSquares) {
      if (square.x == place.x && square.y == place.y) return kSquareWall;
    }
  }
  return floors_[place.floor - 1].map[place.x][place.y];
}

bool Route_Finder::IsWalkable(const Place& place) const {
  const int code = CodeAt(place);
  return code != kSquareVoid && code != kSquareWall;
}

bool Route_Finder::Follow(const Place& from, const Turn_Key& turn, Place* to) const {
  *to = {from.floor, from.x + turn.dx, from.y + turn.dy};
  if (!IsWalkable(*to)) return false;
  if (CodeAt(*to) == kSquareStairs && (turn.dx != 0 || turn.dy != 0)) *to = Arrival(*to);
  return OnMap(to->x, to->y);
}

bool Route_Finder::IsGoal(const Place& place) const {
  return CodeAt(place) == (Stage.Phase == kPhaseKingAlive ? kSquareTatami : kSquareExit);
}

int Route_Finder::DistanceToGoal(const Place& place) const { return DistanceField()[Slot(place)]; }

int Route_Finder::ChooseTurn(Boldness boldness) const {
  const Place here = PlayerPlace();
  const std::vector<int> field = DistanceField();
  if (field[Slot(here)] < 0) return -1;
  if (boldness == Boldness::kSneak) {
    const std::vector<Square_Set> guards = ForecastGuards(kLookAhead);
    const std::vector<Square_Set> wanderers = ForecastWanderers(kLookAhead);
    // First with every wanderer's reach counted, then with its next turn only.
    for (bool wanderersFarAhead : {true, false}) {
      const int turn = CarefulTurn(field, wanderersFarAhead, guards, wanderers);
      if (turn >= 0) return turn;
    }
  }
  if (boldness == Boldness::kSeek) {
    const Square_Set seen = ForecastGuards(1)[1];
    for (int k = 0; k < kSteps; ++k) {
      Place to;
      if (!Follow(here, kTurnKeys[k], &to) || field[Slot(to)] < 0) continue;
      const Square_Set& seenThere = (to.floor == here.floor) ? seen : seenOnArrival_[to.floor - 1];
      if (seenThere.test(Index(to.x, to.y))) return k;
    }
  }
  return ShortestTurn(field);
}

// The distance of every place to the goal, keeping clear of the squares that still guards
// watch wherever the ninja's place allows.
std::vector<int> Route_Finder::DistanceField() const {
  Square_Set watched[2] = {StillGuardSight(1), StillGuardSight(2)};
  std::vector<int> field = DistanceField(watched);
  if (field[Slot(PlayerPlace())] >= 0) return field;
  watched[0].reset();
  watched[1].reset();
  return DistanceField(watched);
}

// A search backwards from the goal over the turns that lead into each place: a step from a
// square next to it, or a step onto stairs of the other floor that land on it.
std::vector<int> Route_Finder::DistanceField(const Square_Set (&watched)[2]) const {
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
  auto leadsIn = [&](const Place& from, int distance) {
    if (!IsWalkable(from) || CodeAt(from) == kSquareStairs || field[Slot(from)] >= 0) return;
    field[Slot(from)] = distance;
    todo.push_back(Slot(from));
  };
  while (!todo.empty()) {
    const int slot = todo.front();
    todo.pop_front();
    const Place place = PlaceOf(slot);
    if (field[slot] > 0 && watched[place.floor - 1].test(Index(place.x, place.y))) continue;
    for (int k = 0; k < kSteps; ++k) {
      leadsIn({place.floor, place.x - kTurnKeys[k].dx, place.y - kTurnKeys[k].dy}, field[slot] + 1);
    }
    for (const Place& step : stairs) {
      if (!(Arrival(step) == place)) continue;
      for (int k = 0; k < kSteps; ++k) {
        leadsIn({step.floor, step.x - kTurnKeys[k].dx, step.y - kTurnKeys[k].dy}, field[slot] + 1);
      }
    }
  }
  return field;
}

// The first turn of the way that stays out of sight for the turns ahead and ends nearest the
// goal: a search over the squares of the loaded floor, turn by turn, that ends at the
// look-ahead, the stairs or the goal. -1 when every way is seen before that.
int Route_Finder::CarefulTurn(const std::vector<int>& field, bool wanderersFarAhead,
                              const std::vector<Square_Set>& guards,
                              const std::vector<Square_Set>& wanderers) const {
  int best = -1, bestScore = 0;
  auto consider = [&](int firstTurn, int score) {
    if (best < 0 || score < bestScore) {
      best = firstTurn;
      bestScore = score;
    }
  };
  const int floor = Stage.Floor;
  std::vector<int> firstTurnAt(kSquares, -1);  // of the squares reached at this turn
  std::vector<int> reached = {Index(Player.x, Player.y)};
  for (int turn = 1; turn <= kLookAhead && !reached.empty(); ++turn) {
    Square_Set seen = guards[turn];
    if (turn == 1 || wanderersFarAhead) seen |= wanderers[turn];
    std::vector<int> next;
    std::vector<int> nextFirstTurn(kSquares, -1);
    for (int square : reached) {
      const Place from = {floor, square % kMapSize, square / kMapSize};
      for (int k = 0; k < kTurnKeyCount; ++k) {
        const int firstTurn = (turn == 1) ? k : firstTurnAt[square];
        Place to;
        if (!Follow(from, kTurnKeys[k], &to) || field[Slot(to)] < 0) continue;
        const int landing = Index(to.x, to.y);
        if (to.floor != floor) {  // the other floor's enemies stand fresh from their list
          if (!seenOnArrival_[to.floor - 1].test(landing))
            consider(firstTurn, turn + field[Slot(to)]);
          continue;
        }
        if (seen.test(landing)) continue;
        if (IsGoal(to)) {
          consider(firstTurn, turn);
        } else if (nextFirstTurn[landing] < 0) {
          nextFirstTurn[landing] = firstTurn;
          next.push_back(landing);
        }
      }
    }
    reached.swap(next);
    firstTurnAt.swap(nextFirstTurn);
  }
  for (int square : reached) {
    const Place end = {floor, square % kMapSize, square / kMapSize};
    consider(firstTurnAt[square], kLookAhead + field[Slot(end)]);
  }
  return best;
}

// The first turn of a shortest way, seen or not.
int Route_Finder::ShortestTurn(const std::vector<int>& field) const {
  int best = -1, bestDistance = 0;
  for (int k = 0; k < kTurnKeyCount; ++k) {
    Place to;
    if (!Follow(PlayerPlace(), kTurnKeys[k], &to)) continue;
    const int distance = field[Slot(to)];
    if (distance >= 0 && (best < 0 || distance < bestDistance)) {
      best = k;
      bestDistance = distance;
    }
  }
  return best;
}

Square_Set Route_Finder::StillGuardSight(int floor) const {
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
