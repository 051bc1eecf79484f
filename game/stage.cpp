// STUB: replaced by the module's real code.
#include "game/stage.h"
#include "game/characters.h"

Stage_Info Stage;
Stage_Info::Stage_Info() : Floor(1), TileImages{}, OffX(0), OffY(0), TileSize(32), Phase(0), Spotted(0), Map{} {}
void Stage_Info::UpdateCamera() {}
void Stage_Info::DrawMap() {}
void ResetStage() {}
void LoadTileImages() {}
int SquareCode(int x, int y) {
  if (x < 0 || x >= kMapSize || y < 0 || y >= kMapSize) return kSquareVoid;
  return Stage.Map[x][y];
}
Square_Rect SquareRect(int x, int y) {
  return {x * Stage.TileSize + Stage.OffX, y * Stage.TileSize + Stage.OffY,
          (x + 1) * Stage.TileSize + Stage.OffX, (y + 1) * Stage.TileSize + Stage.OffY};
}
