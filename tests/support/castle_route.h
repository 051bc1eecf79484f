// The ninja's way through the castle for whole-game tests: each turn worked out afresh from
// the live game, so that a scripted run follows the shipped maps wherever they change.
#pragma once

#include <bitset>
#include <string>
#include <vector>

#include "game/enemies.h"
#include "game/stage.h"
#include "game/stage_scene.h"

// A square of the castle on one of its two floors.
struct Place {
  int floor, x, y;
  bool operator==(const Place& other) const {
    return floor == other.floor && x == other.x && y == other.y;
  }
};
std::string ToString(const Place& place);
Place PlayerPlace();  // where the ninja stands now

// A turn of the ninja: the key that makes it and the step it takes.
struct Turn_Key {
  int key;
  int dx, dy;
};
constexpr int kTurnKeyCount = 5;
extern const Turn_Key kTurnKeys[kTurnKeyCount];  // the four steps, then the wait

// How the route finder treats the enemies' eyes on a turn.
enum class Boldness {
  kSneak,  // out of sight as far ahead as it can see a way
  kBold,   // the shortest way, seen or not
  kSeek,   // into a guard's sight on purpose, where a step allows it
};

// Turns without coming nearer the goal before the ninja stops waiting for a guard to look
// away and walks on regardless.
constexpr int kPatience = 40;
// Into a guard's sight when asked to seek it; else out of sight until patience runs out.
Boldness BoldnessFor(bool seekSight, int stalledTurns);

// Whether the stage will take a turn in the next pass of the frame loop.
bool StageTakesATurn();

using Square_Set = std::bitset<kMapSize * kMapSize>;

// A floor as its files hold it: what the game finds on arriving there.
struct Floor_File {
  int map[kMapSize][kMapSize] = {};  // [x][y]
  std::vector<Enemy_On_Stage> enemies;
};

// Reads the loaded floor as the game holds it (with the escape's changes once made), the
// other floor from its files in the working folder, the goal of the phase from Stage.Phase
// (the tatami, then the exit) and the enemies' coming turns from the live enemies.
class Route_Finder {
 public:
  Route_Finder();  // reads both floors' files

  int CodeAt(const Place& place) const;
  // Where a turn leads, up or down the stairs included; false when the step is refused.
  bool Follow(const Place& from, const Turn_Key& turn, Place* to) const;
  bool IsGoal(const Place& place) const;
  // Turns from the place to the phase's goal, -1 when there is no way.
  int DistanceToGoal(const Place& place) const;
  // The ninja's next turn as an index of kTurnKeys, or -1 when the goal cannot be reached.
  int ChooseTurn(Boldness boldness) const;

 private:
  std::vector<int> DistanceField() const;
  std::vector<int> DistanceField(const Square_Set (&watched)[2]) const;
  int CarefulTurn(const std::vector<int>& field, bool wanderersFarAhead,
                  const std::vector<Square_Set>& guards,
                  const std::vector<Square_Set>& wanderers) const;
  int ShortestTurn(const std::vector<int>& field) const;
  bool IsWalkable(const Place& place) const;
  Square_Set StillGuardSight(int floor) const;

  Floor_File floors_[2];
  Square_Set seenOnArrival_[2];  // by the enemies of each floor, fresh from their list
};
