// The enemies on the map: picture, field of view and a spotter's mark.
#include "game/characters.h"
#include "game/enemies.h"
#include "game/load_failure.h"
#include "game/stage.h"
#include "kit/kit.h"

int EnemyImages[16];
int ExclamationImage;

namespace {

constexpr const char* kEnemySheetPath = "graph/enemy.png";
constexpr const char* kExclamationPath = "graph/!.png";
constexpr const char* kEnemyImageFailure = "敵画像読み込み失敗";
constexpr int kSheetSide = 4;  // pictures across and down
constexpr int kEnemyTileSide = 32;

constexpr int kSightGrey = 105;
constexpr int kSightBlendParameter = 100;
constexpr int kOpaqueBlendParameter = 255;

// The sheet's row by kind: the two turning kinds look alike; unknown kinds look still.
int PictureRow(int kind) {
  switch (kind) {
    case kEnemyClockwise:
    case kEnemyCounterClockwise:
      return 1;
    case kEnemyArrowFollower:
      return 2;
    case kEnemyWanderer:
      return 3;
    default:
      return 0;
  }
}

// The sheet's column is the facing; an unknown facing shows facing down.
int PictureColumn(int dir) { return (dir >= kFacingDown && dir <= kFacingUp) ? dir : 0; }

}  // namespace

void LoadEnemyImages() {
  if (KitLoadImageTiles(kEnemySheetPath, kSheetSide * kSheetSide, kSheetSide, kSheetSide,
                        kEnemyTileSide, kEnemyTileSide, EnemyImages, 0) == -1) {
    ShowLoadFailure(kEnemyImageFailure);
    return;  // the mark is not tried
  }
  ExclamationImage = KitLoadImage(kExclamationPath, 0);
  if (ExclamationImage == -1) ShowLoadFailure(kEnemyImageFailure);
}

void Enemy_On_Stage::Draw() {
  if (state == kEnemyAbsent || !IsNearMap(x, y)) return;
  DrawImageOnSquare(EnemyImages[kSheetSide * PictureRow(kind) + PictureColumn(dir)], x, y);
}

void Enemy_On_Stage::DrawSight() {
  KitSetBlend(kKitBlendAdd, kSightBlendParameter);
  if (state != kEnemyAbsent && IsNearMap(x, y)) {
    const KitColour grey = KitPackColour(kSightGrey, kSightGrey, kSightGrey);
    Map_Square squares[kSightSquares];
    const int count = SightSquares(*this, squares);
    for (int i = 0; i < count; ++i) {
      const Square_Rect rect = SquareRect(squares[i].x, squares[i].y);
      KitFillBox(rect.x1, rect.y1, rect.x2, rect.y2, grey, kKitFilled);
    }
  }
  KitSetBlend(kKitBlendOpaque, kOpaqueBlendParameter);
}

void DrawEnemies() {
  // Each enemy whole before the next: a later field of view lightens earlier figures.
  for (Enemy_On_Stage& enemy : Enemies) {
    if (enemy.state == kEnemyAbsent) continue;
    enemy.DrawSight();
    enemy.Draw();
    if (enemy.state == kEnemySpotter && IsNearMap(enemy.x, enemy.y)) {
      DrawImageOnSquare(ExclamationImage, enemy.x, enemy.y - 1);  // on the square above
    }
  }
}
