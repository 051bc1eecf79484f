// The enemies' turns by kind, and the sighting test after every frame of stage logic.
#include "game/enemies.h"

#include "game/characters.h"
#include "game/stage.h"
#include "kit/kit.h"

namespace {

// Wanderer's first draw: 0 turns clockwise, 1 counter-clockwise, 2 tries a step.
constexpr int kWanderChoices = 2;
constexpr int kWanderClockwise = 0;
constexpr int kWanderStep = 2;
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

Map_Square SquareAheadOf(const Enemy_On_Stage& enemy) {
  Map_Square ahead;
  SquareAhead(enemy.x, enemy.y, enemy.dir, &ahead.x, &ahead.y);
  return ahead;
}

void MoveTo(Enemy_On_Stage& enemy, const Map_Square& square) {
  enemy.x = square.x;
  enemy.y = square.y;
}

void FollowArrows(Enemy_On_Stage& enemy) {
  if (!IsNearMap(enemy.x, enemy.y)) return;  // nothing out there but void
  const int code = SquareCode(enemy.x, enemy.y);
  if (IsArrow(code) && ArrowFacing(code) != enemy.dir) {
    enemy.dir = ArrowFacing(code);  // the whole turn: the step comes next turn
    return;
  }
  const Map_Square ahead = SquareAheadOf(enemy);
  const int aheadCode = SquareCode(ahead.x, ahead.y);
  if (aheadCode != kSquareVoid && aheadCode != kSquareWall) MoveTo(enemy, ahead);
}

// A wanderer keeps to its own floor (code 8) and never shares a square with another enemy.
bool TryWanderAhead(Enemy_On_Stage& enemy) {
  if (!IsNearMap(enemy.x, enemy.y)) return false;
  const Map_Square ahead = SquareAheadOf(enemy);
  if (SquareCode(ahead.x, ahead.y) != kSquareWander || IsSquareTaken(ahead.x, ahead.y))
    return false;
  MoveTo(enemy, ahead);
  return true;
}

// 0 turns clockwise, 1 counter-clockwise.
void TurnByDraw(Enemy_On_Stage& enemy, int draw) {
  if (draw == kWanderClockwise) {
    enemy.TurnClockwise();
  } else {
    enemy.TurnCounterClockwise();
  }
}

void Wander(Enemy_On_Stage& enemy) {
  const int choice = KitRandom(kWanderChoices);
  if (choice != kWanderStep) {
    TurnByDraw(enemy, choice);
  } else if (!TryWanderAhead(enemy)) {
    TurnByDraw(enemy, KitRandom(kTurnChoices));  // a refused step draws again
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
    case kFacingDown:
      dir = kFacingLeft;
      break;
    case kFacingLeft:
      dir = kFacingUp;
      break;
    case kFacingUp:
      dir = kFacingRight;
      break;
    case kFacingRight:
      dir = kFacingDown;
      break;
    default:
      break;  // a facing out of range stays as it is
  }
}

void Enemy_On_Stage::TurnCounterClockwise() {
  switch (dir) {
    case kFacingDown:
      dir = kFacingRight;
      break;
    case kFacingRight:
      dir = kFacingUp;
      break;
    case kFacingUp:
      dir = kFacingLeft;
      break;
    case kFacingLeft:
      dir = kFacingDown;
      break;
    default:
      break;
  }
}

void Enemy_On_Stage::Move() {
  switch (kind) {
    case kEnemyClockwise:
      TurnClockwise();
      break;
    case kEnemyCounterClockwise:
      TurnCounterClockwise();
      break;
    case kEnemyArrowFollower:
      FollowArrows(*this);
      break;
    case kEnemyWanderer:
      Wander(*this);
      break;
    default:
      break;  // still, or a kind out of range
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
