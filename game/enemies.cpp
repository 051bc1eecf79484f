// The enemies' turns by kind, and the sighting test after every frame of stage logic.
#include "game/enemies.h"

#include "game/characters.h"
#include "game/stage.h"
#include "kit/kit.h"

namespace {

// Wanderer's first draw: 0 turns clockwise, 1 counter-clockwise, 2 tries a step.
constexpr int kWanderChoices = 2;
constexpr int kWanderClockwise = 0;
constexpr int kWanderCounterClockwise = 1;
// After a refused step: 0 turns clockwise, 1 counter-clockwise.
constexpr int kTurnChoices = 1;

// The three squares in front of an enemy, next to it and diagonally, by facing.
constexpr int kFrontSquares = kSightSquares - 1;
constexpr Map_Square kFrontOffsets[4][kFrontSquares] = {
    {{-1, 1}, {0, 1}, {1, 1}},     // down
    {{-1, -1}, {-1, 0}, {-1, 1}},  // left
    {{1, -1}, {1, 0}, {1, 1}},     // right
    {{-1, -1}, {0, -1}, {1, -1}},  // up
};

bool IsFacing(int dir) { return dir >= kFacingDown && dir <= kFacingUp; }

bool IsArrow(int code) { return code >= kSquareArrowDown && code <= kSquareArrowUp; }

// The arrow codes run in the order of the facing codes: down, left, right, up.
int ArrowFacing(int code) { return code - kSquareArrowDown + kFacingDown; }

bool IsSquareTaken(int x, int y) {
  for (const Enemy_On_Stage& other : Enemies) {
    if (other.state != kEnemyAbsent && other.x == x && other.y == y) return true;
  }
  return false;
}

void StepAhead(Enemy_On_Stage& enemy) {
  SquareAhead(enemy.x, enemy.y, enemy.dir, &enemy.x, &enemy.y);
}

void FollowArrows(Enemy_On_Stage& enemy) {
  if (!IsNearMap(enemy.x, enemy.y)) return;  // nothing out there but void
  const int code = SquareCode(enemy.x, enemy.y);
  if (IsArrow(code) && ArrowFacing(code) != enemy.dir) {
    enemy.dir = ArrowFacing(code);  // the whole turn: the step comes next turn
    return;
  }
  int aheadX, aheadY;
  SquareAhead(enemy.x, enemy.y, enemy.dir, &aheadX, &aheadY);
  const int ahead = SquareCode(aheadX, aheadY);
  if (ahead != kSquareVoid && ahead != kSquareWall) StepAhead(enemy);
}

bool CanWanderAhead(const Enemy_On_Stage& enemy) {
  if (!IsNearMap(enemy.x, enemy.y)) return false;
  int aheadX, aheadY;
  SquareAhead(enemy.x, enemy.y, enemy.dir, &aheadX, &aheadY);
  return SquareCode(aheadX, aheadY) == kSquareWander && !IsSquareTaken(aheadX, aheadY);
}

void Wander(Enemy_On_Stage& enemy) {
  const int choice = KitRandom(kWanderChoices);
  if (choice == kWanderClockwise) {
    enemy.TurnClockwise();
  } else if (choice == kWanderCounterClockwise) {
    enemy.TurnCounterClockwise();
  } else if (CanWanderAhead(enemy)) {
    StepAhead(enemy);
  } else if (KitRandom(kTurnChoices) == kWanderClockwise) {
    enemy.TurnClockwise();
  } else {
    enemy.TurnCounterClockwise();
  }
}

// Walls and void hide nothing: the test compares squares only.
bool SeesSquare(const Enemy_On_Stage& enemy, int x, int y) {
  Map_Square squares[kSightSquares];
  const int count = SightSquares(enemy, squares);
  for (int i = 0; i < count; ++i) {
    if (squares[i].x == x && squares[i].y == y) return true;
  }
  return false;
}

}  // namespace

bool IsNearMap(int x, int y) {
  return x >= -kMapSize && x < 2 * kMapSize && y >= -kMapSize && y < 2 * kMapSize;
}

int SightSquares(const Enemy_On_Stage& enemy, Map_Square squares[kSightSquares]) {
  squares[0] = {enemy.x, enemy.y};
  if (!IsFacing(enemy.dir) || !IsNearMap(enemy.x, enemy.y)) return 1;
  for (int i = 0; i < kFrontSquares; ++i) {
    const Map_Square offset = kFrontOffsets[enemy.dir][i];
    squares[1 + i] = {enemy.x + offset.x, enemy.y + offset.y};
  }
  return kSightSquares;
}

void Enemy_On_Stage::TurnClockwise() {
  switch (dir) {
    case kFacingDown: dir = kFacingLeft; break;
    case kFacingLeft: dir = kFacingUp; break;
    case kFacingUp: dir = kFacingRight; break;
    case kFacingRight: dir = kFacingDown; break;
    default: break;  // a facing out of range stays as it is
  }
}

void Enemy_On_Stage::TurnCounterClockwise() {
  switch (dir) {
    case kFacingDown: dir = kFacingRight; break;
    case kFacingRight: dir = kFacingUp; break;
    case kFacingUp: dir = kFacingLeft; break;
    case kFacingLeft: dir = kFacingDown; break;
    default: break;
  }
}

void Enemy_On_Stage::Move() {
  switch (kind) {
    case kEnemyClockwise: TurnClockwise(); break;
    case kEnemyCounterClockwise: TurnCounterClockwise(); break;
    case kEnemyArrowFollower: FollowArrows(*this); break;
    case kEnemyWanderer: Wander(*this); break;
    default: break;  // still, or a kind out of range
  }
}

void MoveEnemies() {
  // In slot order: a wanderer sees the earlier slots already moved in this turn.
  for (Enemy_On_Stage& enemy : Enemies) {
    if (enemy.state == kEnemyActive) enemy.Move();
  }
}

bool IsPlayerSpotted() {
  bool spotted = false;
  for (Enemy_On_Stage& enemy : Enemies) {
    if (enemy.state != kEnemyActive || !SeesSquare(enemy, Player.x, Player.y)) continue;
    enemy.state = kEnemySpotter;  // and the pass goes on to mark every other one
    spotted = true;
  }
  return spotted;
}
