/*
 * Starts the game, then runs one frame at a time: the scene picked by SceneState, then the screen
 * fade, the how-to-play overlay and the transition step, in that order. StartUpGame makes the
 * window choices before KitStartUp and makes the screen settings and all loading after it. RunGame
 * pumps messages, runs a pass and presents it, until the pump returns non-zero or a pass returns
 * false, and then shuts the kit down. StepTransitions runs last, so a SceneState it sets is first
 * run in the next pass.
 */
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

namespace {

constexpr const char* kGameTitle = "ゾルメキア";
constexpr const char* kFullScreenQuestion = "フルスクリーンにしますか？";
constexpr int kGameIcon = 103;
constexpr int kAskedColourBits = 24;  // refused by the kit, which keeps its default mode
constexpr int kAskedRefreshRate = 60;

void AskScreenMode() {
  const int answer =
      KitMessageBox(kFullScreenQuestion, kGameTitle, kKitMbYesNo | kKitMbIconQuestion);
  // Any answer other than Yes, including a closed box, passes 1.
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

void RunScene() {
  switch (SceneState) {
    case kSceneTitle:
      UpdateTitleScene();
      break;
    case kSceneAction:
      UpdateActionScene();
      break;
    // This pass only sets up the mini-game; UpdateActionScene first runs in the next pass.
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
    // The reset takes a whole pass, and the title is run from the next pass on.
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
  // A failed start returns before any sound, font or image is loaded.
  if (KitStartUp() == -1) return -1;
  SetUpScreen();
  LoadSharedSounds();
  CreateSharedFonts();
  ResetGame();
  LoadResultImages();
  HowToPlayRequest = 0;
  LoadHowToPlayImage();
  KitPlaySound(MusicTracks[kMusicOpening], kKitPlayLoop, kKitFromStart);
  return 0;
}

bool RunFramePass() {
  KitClearTarget(nullptr);
  if (KitIsKeyDown(kKitKeyEscape)) return false;
  if (SceneState == kSceneEnd) return false;
  RunScene();
  UpdateScreenFade(&FadeRequest, KitPackColour(0, 0, 0));
  // RunFramePass does not refresh the counters itself, so Z is read as the scene's last
  // UpdateStatePad left it.
  UpdateHowToPlay(CheckStatePad(PadConfig.Z) > 0);
  StepTransitions();
  return true;
}

void RunResultInput() {
  if (!IsTitleOrResultInputOpen()) return;
  UpdateStatePad();
  // Only a hold count of exactly 1 asks for the switch, so a held Z asks once. The request then
  // sets the countdown and the lock, which close this input until both run out.
  if (CheckStatePad(PadConfig.Z) == kPressedNow) RequestFadeSwitch(kSceneNewGame);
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
