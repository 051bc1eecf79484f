#include "game/title.h"

#include "game/handles.h"
#include "game/input.h"
#include "game/load_failure.h"
#include "game/scene_switch.h"
#include "kit/kit.h"

Title_Logo TitleLogo = {0, 0, 0};
Press_Start_Prompt PressStartPrompt = kStartingPrompt;

namespace {

constexpr const char* kTitlePath = "graph/title.png";
constexpr const char* kPromptPath = "graph/gamestart.png";
constexpr const char* kTitleLoadFailure = "ロゴ画像読み込み失敗";

constexpr int kPulseStep = 6;
constexpr int kOpaqueAlpha = 255;

void StartGame() {
  KitStopSound(MusicTracks[kMusicOpening]);
  RequestSwitchUnderHowToPlay(kSceneStage);
}

void TakeTitleInput() {
  UpdateStatePad();  // the title's only refresh: a Z held through the lock counts as held
  if (CheckStatePad(PadConfig.Z) == kPressedNow) StartGame();
}

void StepPulse() {
  PressStartPrompt.amount +=
      (PressStartPrompt.direction == kPromptFadingOut) ? kPulseStep : -kPulseStep;
  if (PressStartPrompt.amount >= kOpaqueAlpha) {
    PressStartPrompt.direction = kPromptFadingIn;
  } else if (PressStartPrompt.amount <= 0) {
    PressStartPrompt.direction = kPromptFadingOut;
  }
}

}  // namespace

void ResetTitleLogo() { TitleLogo = {0, 0, 0}; }

void LoadTitleImages() {
  // Each handle is stored before it is tested, so a failed image leaves -1 behind.
  // After a failed title picture the prompt keeps its earlier handle.
  TitleLogo.image = KitLoadImage(kTitlePath, 0);
  if (TitleLogo.image == -1) {
    ShowLoadFailure(kTitleLoadFailure);
    return;
  }
  PressStartPrompt.image = KitLoadImage(kPromptPath, 0);
  if (PressStartPrompt.image == -1) ShowLoadFailure(kTitleLoadFailure);
}

void UpdateTitleScene() {
  // After a new game the opening music waits for the end of the result's lock.
  if (IsLastLockedFrame()) KitPlaySound(MusicTracks[kMusicOpening], kKitPlayLoop, kKitFromStart);
  if (IsTitleOrResultInputOpen()) TakeTitleInput();
  KitDrawImage(TitleLogo.x, TitleLogo.y, TitleLogo.image, kKitTransparent);
  // Read again: a press in this pass has just set the lock, so the prompt is gone at once.
  if (InputLock == 0) DrawPressStart();
}

void DrawPressStart() {
  StepPulse();
  // 258 asks for alpha -3, which the kit clamps to 0.
  KitSetBlend(kKitBlendAlpha, kOpaqueAlpha - PressStartPrompt.amount);
  KitDrawImage(PressStartPrompt.x, PressStartPrompt.y, PressStartPrompt.image, kKitTransparent);
  KitSetBlend(kKitBlendOpaque, kOpaqueAlpha);
}
