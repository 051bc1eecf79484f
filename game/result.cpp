#include "game/result.h"

#include "game/characters.h"
#include "game/handles.h"
#include "game/load_failure.h"
#include "kit/kit.h"

int ResultWallpaper = 0;
int ResultPicture = 0;

namespace {

constexpr const char* kWallpaperPath = "graph/wallpaper.png";
constexpr const char* kResultPicturePath = "graph/リザルト.png";
constexpr const char* kResultLoadFailure = "リザルト画像読み込み失敗";

KitColour White() { return KitPackColour(255, 255, 255); }

}  // namespace

void LoadResultImages() {
  // Each handle is stored before it is tested, so a failed image leaves -1 behind.
  // After a failed wallpaper the result picture is not loaded at all.
  ResultWallpaper = KitLoadImage(kWallpaperPath, 0);
  if (ResultWallpaper == -1) {
    ShowLoadFailure(kResultLoadFailure);
    return;
  }
  ResultPicture = KitLoadImage(kResultPicturePath, 0);
  if (ResultPicture == -1) ShowLoadFailure(kResultLoadFailure);
}

void DrawResult() {
  KitDrawImage(0, 0, ResultWallpaper, kKitSolid);
  KitDrawImage(120, 80, ResultPicture, kKitTransparent);
  KitDrawTextFormatted(50, 240, White(), Fonts[kFontResult], "暗殺及び逃走成功");
  KitDrawTextFormatted(120, 340, White(), Fonts[kFontResult], "合計%dターン", Player.turns);
}
