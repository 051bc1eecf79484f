// The enemies' turns, the sighting test and their drawing.
#pragma once

extern int EnemyImages[16];   // row by kind, column by facing
extern int ExclamationImage;

void MoveEnemies();        // every active enemy takes its turn
bool IsPlayerSpotted();    // marks every active enemy that sees the ninja
void LoadEnemyImages();
void DrawEnemies();
