// The ninja's turn and drawing, the king's drawing, and the loading of their images.
#include "game/player.h"

#include "game/characters.h"
#include "game/input.h"
#include "game/load_failure.h"
#include "game/stage.h"
#include "kit/kit.h"

namespace {

constexpr const char* kKingImagePath = "graph/king.png";
constexpr const char* kPlayerImagePath = "graph/ninja.png";
constexpr int kPlayerFacings = 4;
constexpr int kPlayerTileSide = 32;

bool IsPressedNow(int slot) { return CheckStatePad(slot) == kPressedNow; }

// A step or a wait counts towards the score only during the escape.
void CountTurn(Player_On_Stage& player) {
  if (Stage.Phase == kPhaseEscape) ++player.turns;
}

}  // namespace

void Player_On_Stage::Move() {
  moved = 0;
  // Only the first button in this order that was just pressed is acted on.
  if (IsPressedNow(PadConfig.Right)) {
    dir = kFacingRight;
    TryMove(x + 1, y);
  } else if (IsPressedNow(PadConfig.Left)) {
    dir = kFacingLeft;
    TryMove(x - 1, y);
  } else if (IsPressedNow(PadConfig.Down)) {
    dir = kFacingDown;
    TryMove(x, y + 1);
  } else if (IsPressedNow(PadConfig.Up)) {
    dir = kFacingUp;
    TryMove(x, y - 1);
  } else if (IsPressedNow(PadConfig.X)) {
    moved = 1;  // the wait: a turn on the spot
    CountTurn(*this);
  }
}

void Player_On_Stage::TryMove(int newX, int newY) {
  // Void and walls refuse the step (a square off the map reads as void); the facing stays turned.
  const int code = SquareCode(newX, newY);
  if (code == kSquareVoid || code == kSquareWall) return;
  x = newX;
  y = newY;
  CountTurn(*this);
  moved = 1;
}

void Player_On_Stage::Draw() { DrawImageOnSquare(images[dir], x, y); }

void Object_On_Stage::Draw() {
  if (Stage.Floor == kUpperFloor && Stage.Phase == kPhaseKingAlive) DrawImageOnSquare(image, x, y);
}

void Object_On_Stage::Move() {}  // the king never moves

void LoadKingImage() {
  King.image = KitLoadImage(kKingImagePath, 0);
  if (King.image == -1) ShowLoadFailure("王様画像読み込み失敗");
}

void LoadPlayerImages() {
  if (KitLoadImageTiles(kPlayerImagePath, kPlayerFacings, kPlayerFacings, 1, kPlayerTileSide,
                        kPlayerTileSide, Player.images, 0) == -1) {
    ShowLoadFailure("プレイヤー画像読み込み失敗");
  }
}
