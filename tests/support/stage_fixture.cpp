/*
 * Writes the shared Stage.Map and Enemies globals directly for tests: one code on every square,
 * every slot reset, or one slot filled and returned.
 */
#include "tests/support/stage_fixture.h"

#include "game/stage.h"

void FillMap(int code) {
  for (auto& column : Stage.Map) {
    for (int& square : column) square = code;
  }
}

void ClearEnemies() {
  for (Enemy_On_Stage& enemy : Enemies) enemy = Enemy_On_Stage();
}

Enemy_On_Stage& PlaceEnemy(int slot, int x, int y, int kind, int dir, int state) {
  Enemy_On_Stage& enemy = Enemies[slot];
  enemy.x = x;
  enemy.y = y;
  enemy.kind = kind;
  enemy.dir = dir;
  enemy.state = state;
  return enemy;
}
