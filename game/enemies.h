// The enemies' turns, the sighting test and their drawing.
#pragma once

class Enemy_On_Stage;

extern int EnemyImages[16];  // row by kind, column by facing
extern int ExclamationImage;

void MoveEnemies();      // every active enemy takes its turn, after each turn of the ninja
bool IsPlayerSpotted();  // marks every active enemy that sees the ninja; true if any did
void LoadEnemyImages();  // start-up and every new game, first of the stage's images
void DrawEnemies();      // every present enemy: view, figure, mark; once per stage frame

// A square of the map, by column and row.
struct Map_Square {
  int x, y;
};

// An enemy watches its own square and the three in front of it.
constexpr int kSightSquares = 4;

// The squares that the enemy watches, its own first; a facing outside 0..3 watches its own
// square only. Returns how many were written. Shared by the sighting test and the drawing,
// so that what the player sees lightened is what the enemy sees.
int SightSquares(const Enemy_On_Stage& enemy, Map_Square squares[kSightSquares]);

// False for a square so far off the map (a bad enemy list) that no figure can reach it, see
// from it or show it on screen; such squares are left alone to keep the arithmetic in range.
bool IsNearMap(int x, int y);
