#include "game/frame_loop.h"

#include "game/action_scene.h"
#include "game/action_setup.h"
#include "game/characters.h"
#include "game/enemies.h"
#include "game/fade.h"
#include "game/floor_data.h"
#include "game/input.h"
#include "game/player.h"
#include "game/result.h"
#include "game/stage.h"
#include "game/stage_scene.h"
#include "game/title.h"
#include "kit/kit.h"

int SceneState = kSceneTitle;
int FadeRequest = 0;
int SwitchCountdown = 0;
int InputLock = 0;
int NextScene = 0;
int HowToPlayRequest = 0;

int SoundEffects[kSoundEffectSlots];
int SoundEffectVolumes[kSoundEffectSlots];
int MusicTracks[kMusicSlots];
int MusicVolumes[kMusicSlots];
int Fonts[kFontSlots];
int HowToPlayImage;

namespace {

constexpr const char* kGameTitle = "ゾルメキア";
constexpr const char* kFullScreenQuestion = "フルスクリーンにしますか？";
constexpr int kGameIcon = 103;
constexpr int kAskedColourBits = 24;  // refused by the kit, which keeps its default mode
constexpr int kAskedRefreshRate = 60;
constexpr int kSoundCopies = 3;
constexpr int kFullVolumePercent = 100;
constexpr int kMusicVolumePercent = 90;
constexpr int kFontThickness = 5;

struct Sound_File {
  int slot;
  const char* path;
};
constexpr Sound_File kSoundEffectFiles[] = {
    {kSoundKill, "sound/se1.ogg"},
    {kSoundEncounter, "sound/えんかうんと.ogg"},
};
constexpr const char* kMusicFiles[kMusicSlots] = {
    "sound/おーぷにんぐ.ogg",
    "sound/Stage1 ミルタヴァ―修正.mp3",
    "sound/Stage2 ケスピオン.mp3",
    "sound/Action_ラグネリス.mp3",
};
constexpr int kFontSizes[kFontSlots] = {28, 28, 64, 28, 50, 28};

void AskScreenMode() {
  const int answer =
      KitMessageBox(kFullScreenQuestion, kGameTitle, kKitMbYesNo | kKitMbIconQuestion);
  KitSetWindowed(answer == kKitIdYes ? 0 : 1);
}

void SetUpWindow() {
  KitSetWindowScale(1.0, -1.0);
  KitSetWindowCaption(kGameTitle);
  KitSetLogOutput(0);
  KitAllowWindowResize(1, 1);
  KitSetWindowIcon(kGameIcon);
}

void SetUpScreen() {
  KitSetScreenMode(kScreenWidth, kScreenHeight, kAskedColourBits, kAskedRefreshRate);
  KitSelectTarget(kKitBackBuffer);
  KitSetClearColour(128, 128, 128);
  KitSetColourKey(0, 255, 0);
}

void LoadSounds() {
  for (const Sound_File& file : kSoundEffectFiles) {
    SoundEffects[file.slot] = KitLoadSound(file.path, kSoundCopies, -1);
    SoundEffectVolumes[file.slot] = kFullVolumePercent;
  }
  for (int slot = 0; slot < kSoundEffectSlots; ++slot) {
    KitSetSoundVolume(SoundEffectVolumes[slot] * 25500 / 10000, SoundEffects[slot]);
  }
  for (int slot = 0; slot < kMusicSlots; ++slot) {
    MusicTracks[slot] = KitLoadSound(kMusicFiles[slot], kSoundCopies, -1);
    MusicVolumes[slot] = kMusicVolumePercent;
  }
  for (int slot = 0; slot < kMusicSlots; ++slot) {
    KitSetSoundVolume(MusicVolumes[slot] * 20400 / 10000, MusicTracks[slot]);
  }
}

void CreateFonts() {
  for (int slot = 0; slot < kFontSlots; ++slot) {
    Fonts[slot] = KitCreateFont(nullptr, kFontSizes[slot], kFontThickness, kKitFontAntialiased, -1,
                                -1, 0, -1);
  }
}

void RunScene() {
  switch (SceneState) {
    case kSceneTitle:
      UpdateTitleScene();
      break;
    case kSceneAction:
      UpdateActionScene();
      break;
    case kSceneActionStart:
      InitAction();
      SceneState = kSceneAction;
      break;
    case kSceneStage:
      UpdateStageScene();
      break;
    case kSceneResult:
      RunResultInput();
      DrawResult();
      break;
    case kSceneNewGame:
      ResetGame();
      SceneState = kSceneTitle;
      break;
    default:
      break;  // no scene; the fade, the overlay and the transitions still run
  }
}

}  // namespace

void ResetGame() {
  ResetTitleLogo();
  LoadTitleImages();
  ResetStage();
  Player.x = kPlayerStartX;
  Player.y = kPlayerStartY;
  Player.moved = 0;
  Player.turns = 0;  // the facing is kept from the last game
  King.x = kKingX;
  King.y = kKingY;
  LoadEnemyImages();
  LoadTileImages();
  LoadKingImage();
  LoadPlayerImages();
  ChangeFloor(1);
}

int StartUpGame() {
  AskScreenMode();
  SetUpWindow();
  if (KitStartUp() == -1) return -1;
  SetUpScreen();
  LoadSounds();
  CreateFonts();
  ResetGame();
  LoadResultImages();
  HowToPlayRequest = 0;
  HowToPlayImage = KitLoadImage("graph/操作説明.png", 0);
  KitPlaySound(MusicTracks[kMusicOpening], kKitPlayLoop, kKitFromStart);
  return 0;
}

bool RunFramePass() {
  KitClearTarget(nullptr);
  if (KitIsKeyDown(kKitKeyEscape)) return false;
  if (SceneState == kSceneEnd) return false;
  RunScene();
  UpdateScreenFade(&FadeRequest, KitPackColour(0, 0, 0));
  UpdateHowToPlay(CheckStatePad(PadConfig.Z) > 0);
  StepTransitions();
  return true;
}

void RunResultInput() {
  if (InputLock != 0 || SwitchCountdown != 0) return;
  UpdateStatePad();
  if (CheckStatePad(PadConfig.Z) == kPressedNow) {
    FadeRequest = 1;
    InputLock = kSwitchLockFrames;
    SwitchCountdown = kSwitchFrames;
    NextScene = kSceneNewGame;
  }
}

void StepTransitions() {
  if (SwitchCountdown > 0) {
    --SwitchCountdown;
    if (SwitchCountdown > 0) {
      if (SwitchCountdown == 1) SceneState = NextScene;
      return;
    }
  }
  SwitchCountdown = 0;
  InputLock = (InputLock > 0) ? InputLock - 1 : 0;
}

int RunGame() {
  if (StartUpGame() == -1) return -1;
  while (KitPumpMessages() == 0) {
    if (!RunFramePass()) break;
    KitPresentFrame();
  }
  KitShutDown();
  return 0;
}
