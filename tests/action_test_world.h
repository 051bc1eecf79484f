// Helpers shared by the action mini-game's tests: an empty world, objects, platforms, buttons.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <random>
#include <utility>

#include "game/action_setup.h"
#include "game/game_state.h"
#include "game/input.h"

// Everything out of play, counters at zero, the ninja at his start, no button held.
inline void ClearActionWorld() {
  ResetActionWorld();
  for (int& count : PadCount) count = 0;
}

// Holds exactly the given pad slots (as if held for a few refreshes).
inline void HoldButtons(std::initializer_list<int> slots) {
  for (int& count : PadCount) count = 0;
  for (int slot : slots) PadCount[slot] = 2;
}

inline Action_Object ActiveObject(double x, double y, double r = 0.0, double vx = 0.0,
                                  double vy = 0.0) {
  return Action_Object{x, y, r, vx, vy, true};
}

inline Action_Block ActiveBlock(double x, double y, double halfW, double halfH = 8.0) {
  return Action_Block{x, y, halfW, halfH, 0.0, 0.0, true};
}

// An ActionTime that is a multiple of no spawn period, for stepping groups without spawns.
constexpr int kNoSpawnTime = 7;

// The draws KitRandom gives after KitTestSetRandomSeed(seed): MT19937 outputs scaled
// by (n + 1) / 2^32.
class Expected_Draws {
 public:
  explicit Expected_Draws(std::uint32_t seed) : generator_(seed) {}
  int Next(int n) {
    return static_cast<int>(
        (static_cast<std::uint64_t>(generator_()) * static_cast<std::uint64_t>(n + 1)) >> 32);
  }

 private:
  std::mt19937 generator_;
};

// The first seed from 1 on whose first draws with the given bounds are the given values.
inline std::uint32_t SeedGiving(std::initializer_list<std::pair<int, int>> boundAndValue) {
  for (std::uint32_t seed = 1;; ++seed) {
    Expected_Draws draws(seed);
    bool all = true;
    for (const auto& [bound, value] : boundAndValue) all = all && draws.Next(bound) == value;
    if (all) return seed;
  }
}
