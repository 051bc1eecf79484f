// The castle's floors: map and enemy list of each, read from CSV files.
#pragma once

void LoadStageMap(int floor);
void LoadEnemyData(int floor);
void ChangeFloor(int floor);  // every enemy absent, then the floor's map and enemies
