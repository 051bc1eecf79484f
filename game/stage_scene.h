// The castle stage scene, run once per frame while SceneState is 5, and the castle's fixed
// facts that it acts on (the map tool and the tests read them from here too).
#pragma once

#include "game/enemies.h"
#include "game/stage.h"

// Where the stairs put the ninja on the other floor.
constexpr int kUpstairsShiftX = -2;
constexpr int kUpstairsShiftY = 6;
constexpr int kDownstairsShiftY = -6;

// The square on the other floor that stairs on `stairs` of `floor` lead to.
constexpr Map_Square StairsArrival(int floor, Map_Square stairs) {
  return floor == kLowerFloor ? Map_Square{stairs.x + kUpstairsShiftX, stairs.y + kUpstairsShiftY}
                              : Map_Square{stairs.x, stairs.y + kDownstairsShiftY};
}

// Squares of floor 2 that the escape turns into floor, and squares that it walls up.
constexpr Map_Square kEscapeOpenedSquares[] = {{1, 12}, {2, 12}, {1, 18}, {2, 18}};
constexpr Map_Square kEscapeWalledSquares[] = {{6, 12}, {7, 12}, {8, 12}};

void UpdateStageScene();
