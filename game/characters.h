// The figures on the castle map: the ninja, the king and the enemies.
#pragma once

constexpr int kFacingDown = 0;
constexpr int kFacingLeft = 1;
constexpr int kFacingRight = 2;
constexpr int kFacingUp = 3;

constexpr int kEnemyStill = 0;
constexpr int kEnemyClockwise = 1;
constexpr int kEnemyCounterClockwise = 2;
constexpr int kEnemyArrowFollower = 3;
constexpr int kEnemyWanderer = 4;

constexpr int kEnemyAbsent = 0;
constexpr int kEnemyActive = 1;
constexpr int kEnemySpotter = 2;

constexpr int kEnemySlots = 64;

constexpr int kPlayerStartX = 16;
constexpr int kPlayerStartY = 2;
constexpr int kKingX = 7;
constexpr int kKingY = 5;

// Base of every figure on the map. Figures are globals that live for the whole run.
class Map_Character {
 public:
  int x;
  int y;
  virtual void Draw() = 0;  // the figure on its square
  virtual void Move() = 0;  // the figure's turn

 protected:
  Map_Character(int startX, int startY) : x(startX), y(startY) {}
};

// The king: one picture, never moves.
class Object_On_Stage : public Map_Character {
 public:
  int image = 0;
  Object_On_Stage() : Map_Character(kKingX, kKingY) {}
  void Draw() override;
  void Move() override;
};

// The ninja.
class Player_On_Stage : public Map_Character {
 public:
  int dir = kFacingDown;
  int moved = 0;       // 1 when this frame's Move took a turn
  int turns = 0;       // the score
  int images[4] = {};  // by facing
  Player_On_Stage() : Map_Character(kPlayerStartX, kPlayerStartY) {}
  void Draw() override;
  void Move() override;
  void TryMove(int newX, int newY);
};

// An enemy slot.
class Enemy_On_Stage final : public Map_Character {
 public:
  int kind = kEnemyStill;
  int dir = kFacingDown;
  int state = kEnemyAbsent;
  Enemy_On_Stage() : Map_Character(-1, -1) {}
  void Draw() override;
  void Move() override;
  void TurnClockwise();
  void TurnCounterClockwise();
  void DrawSight();
};

extern Object_On_Stage King;
extern Player_On_Stage Player;
extern Enemy_On_Stage Enemies[kEnemySlots];

// The square ahead of a figure on (x, y) facing dir; a facing outside 0..3 gives (x, y).
void SquareAhead(int x, int y, int dir, int* aheadX, int* aheadY);
