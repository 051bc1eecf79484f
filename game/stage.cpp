// STUB: replaced by the module's real code.
#include "game/stage.h"
#include "game/characters.h"

Stage_Info Stage;
Stage_Info::Stage_Info() : Floor(1), TileImages{}, OffX(0), OffY(0), TileSize(32), Phase(0), Spotted(0), Map{} {}
void Stage_Info::UpdateCamera() {}
void Stage_Info::DrawMap() {}
void ResetStage() {}
void LoadTileImages() {}
int SquareCode(int, int) { return kSquareVoid; }
Square_Rect SquareRect(int, int) { return {0, 0, 0, 0}; }
