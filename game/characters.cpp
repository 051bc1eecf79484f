/*
 * Defines the global king, ninja and enemy slots, and finds the square one step ahead of a figure
 * from its facing.
 */
#include "game/characters.h"

Object_On_Stage King;
Player_On_Stage Player;
Enemy_On_Stage Enemies[kEnemySlots];

void SquareAhead(int x, int y, int dir, int* aheadX, int* aheadY) {
  *aheadX = x;
  *aheadY = y;
  // Rows grow downwards: facing down adds one to y.
  switch (dir) {
    case kFacingDown:
      ++*aheadY;
      break;
    case kFacingLeft:
      --*aheadX;
      break;
    case kFacingRight:
      ++*aheadX;
      break;
    case kFacingUp:
      --*aheadY;
      break;
    default:
      break;  // no square ahead but its own
  }
}
