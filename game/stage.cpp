#include "game/stage.h"

#include "game/characters.h"
#include "game/input.h"
#include "game/load_failure.h"
#include "kit/kit.h"

Stage_Info Stage;

namespace {

// Slots of TileImages.
constexpr int kWallImage = 0;
constexpr int kFloorImage = 1;
constexpr int kTatamiImage = 2;
constexpr int kDecorRightImage = 3;
constexpr int kDecorLeftImage = 4;
constexpr int kExitImage = 5;
constexpr int kBackgroundImage = 6;
constexpr int kStairsFloor1Image = 7;
constexpr int kStairsFloor2Image = 8;
constexpr int kNoImage = -1;
constexpr int kStairsImageByFloor = -2;  // 7 on floor 1, 8 on floor 2

constexpr const char* kTileImageFiles[kTileImageSlots] = {
    "graph/wall.png",      "graph/floor.png", "graph/ttm.png",
    "graph/ttmr.png",      "graph/ttml.png",  "graph/出口.png",
    "graph/wallpaper.png", "graph/stair.png", "graph/staird.png",
};
constexpr const char* kTileImageFailure = "地形画像読み込み失敗";

constexpr int kStartFloor = 1;
constexpr int kStartTileSize = 32;
constexpr int kLoadFailed = -1;

// The top-left corner of the player's square sits on this point of the picture.
constexpr int kViewCentreX = 320;
constexpr int kViewCentreY = 240;

// How a square code is drawn: a filled box, then an image stretched over it.
struct Square_Look {
  bool drawn;
  int red, green, blue;
  int image;  // a TileImages slot; the stairs pick theirs by floor
};
constexpr Square_Look kNotDrawn = {false, 0, 0, 0, kNoImage};
constexpr Square_Look kFloorLook = {true, 155, 0, 0, kFloorImage};
constexpr Square_Look kStairsLook = {true, 255, 0, 255, kStairsImageByFloor};
constexpr Square_Look kSquareLooks[] = {
    kNotDrawn,                              // void
    kFloorLook,                             // floor
    {true, 255, 0, 255, kWallImage},        // wall
    kNotDrawn,                              // walkable, not drawn
    kFloorLook,                             // arrow down
    kFloorLook,                             // arrow left
    kFloorLook,                             // arrow right
    kFloorLook,                             // arrow up
    kFloorLook,                             // open to wanderers
    kStairsLook,                            // stairs
    {true, 255, 0, 255, kTatamiImage},      // the king's tatami
    {true, 255, 0, 255, kExitImage},        // exit
    {true, 255, 0, 255, kDecorRightImage},  // decorated
    {true, 255, 0, 255, kDecorLeftImage},   // decorated
};
constexpr int kLookCount = static_cast<int>(sizeof kSquareLooks / sizeof kSquareLooks[0]);
static_assert(kLookCount == kSquareDecorLeft + 1, "one look per square code");

// The initial map: floor, with a wall where column and row are both odd.
void FillMapPattern(int (&map)[kMapSize][kMapSize]) {
  for (int x = 0; x < kMapSize; ++x) {
    for (int y = 0; y < kMapSize; ++y) {
      map[x][y] = (x % 2 == 1 && y % 2 == 1) ? kSquareWall : kSquareFloor;
    }
  }
}

const Square_Look& LookOf(int code) {
  if (code < 0 || code >= kLookCount) return kNotDrawn;  // any other value: as code 3
  return kSquareLooks[code];
}

// The TileImages slot drawn on a square of this look, or kNoImage.
int ImageSlotOf(const Square_Look& look, int floor) {
  if (look.image != kStairsImageByFloor) return look.image;
  if (floor == kLowerFloor) return kStairsFloor1Image;
  if (floor == kUpperFloor) return kStairsFloor2Image;
  return kNoImage;
}

}  // namespace

Stage_Info::Stage_Info()
    : Floor(kStartFloor),
      TileImages{},
      OffX(0),
      OffY(0),
      TileSize(kStartTileSize),
      Phase(kPhaseKingAlive),
      Spotted(0) {
  FillMapPattern(Map);
}

void Stage_Info::UpdateCamera() {
  // Only a fresh press counts, so a held key zooms by one step.
  if (CheckStatePad(PadConfig.A) == 1 && TileSize < kMaxTileSize) ++TileSize;
  if (CheckStatePad(PadConfig.S) == 1 && TileSize > kMinTileSize) --TileSize;
  OffX = kViewCentreX - TileSize * Player.x;
  OffY = kViewCentreY - TileSize * Player.y;
}

void Stage_Info::DrawMap() {
  KitDrawImage(0, 0, TileImages[kBackgroundImage], kKitSolid);
  for (int x = 0; x < kMapSize; ++x) {
    for (int y = 0; y < kMapSize; ++y) {
      const Square_Look& look = LookOf(Map[x][y]);
      if (!look.drawn) continue;
      const Square_Rect rect = SquareRect(x, y);
      KitFillBox(rect.x1, rect.y1, rect.x2, rect.y2, KitPackColour(look.red, look.green, look.blue),
                 1);
      const int slot = ImageSlotOf(look, Floor);
      if (slot != kNoImage) {
        KitDrawImageStretched(rect.x1, rect.y1, rect.x2, rect.y2, TileImages[slot],
                              kKitTransparent);
      }
    }
  }
}

void ResetStage() {
  // The floor-2 stairs image survives a new game; the other eight are loaded again.
  const int keptStairsImage = Stage.TileImages[kStairsFloor2Image];
  Stage = Stage_Info();
  Stage.TileImages[kStairsFloor2Image] = keptStairsImage;
}

void LoadTileImages() {
  for (int slot = 0; slot < kTileImageSlots; ++slot) {
    Stage.TileImages[slot] = KitLoadImage(kTileImageFiles[slot], 0);
    if (Stage.TileImages[slot] == kLoadFailed) {
      ShowLoadFailure(kTileImageFailure);
      return;  // the later slots keep what they held
    }
  }
}

int SquareCode(int x, int y) {
  if (x < 0 || x >= kMapSize || y < 0 || y >= kMapSize) return kSquareVoid;
  return Stage.Map[x][y];
}

Square_Rect SquareRect(int x, int y) {
  return {x * Stage.TileSize + Stage.OffX, y * Stage.TileSize + Stage.OffY,
          (x + 1) * Stage.TileSize + Stage.OffX, (y + 1) * Stage.TileSize + Stage.OffY};
}

void DrawImageOnSquare(int image, int x, int y) {
  const Square_Rect rect = SquareRect(x, y);
  KitDrawImageStretched(rect.x1, rect.y1, rect.x2, rect.y2, image, kKitTransparent);
}
