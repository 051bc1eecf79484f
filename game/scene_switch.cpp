#include "game/scene_switch.h"

int SceneState = kSceneTitle;
int FadeRequest = 0;
int SwitchCountdown = 0;
int InputLock = 0;
int NextScene = 0;
int HowToPlayRequest = 0;

namespace {

// The stage's logic also runs in the one frame at this lock that follows every usual
// switch: the countdown has just run out and the lock taken its first step.
constexpr int kFirstLockAfterSwitch = kSwitchLockFrames - 1;

// An encounter: the alarm runs while the countdown counts to the mini-game.
constexpr int kEncounterCountdown = 1800;
constexpr int kEncounterLock = 100;
constexpr int kEncounterCutCountdown = 60;  // after a fresh Z
constexpr int kEncounterFadeCountdown = 20;
constexpr int kEncounterLeaveCountdown = 2;  // the spotters leave the castle

void LockForSwitch(int countdown, int lock) {
  SwitchCountdown = countdown;
  InputLock = lock;
}

bool IsSwitchPending() { return SwitchCountdown != 0; }
bool IsInputLocked() { return InputLock != 0; }

}  // namespace

void RequestFadeSwitch() {
  FadeRequest = 1;
  LockForSwitch(kSwitchFrames, kSwitchLockFrames);
}

void RequestFadeSwitch(int nextScene) {
  RequestFadeSwitch();
  NextScene = nextScene;
}

void RequestSwitchUnderHowToPlay(int nextScene) {
  HowToPlayRequest = 1;
  LockForSwitch(kSwitchFrames, kSwitchLockFrames);
  NextScene = nextScene;
}

void StartEncounterCountdown() {
  LockForSwitch(kEncounterCountdown, kEncounterLock);
  NextScene = kSceneActionStart;
}

bool StepEncounterCountdown(bool zPressedNow) {
  if (zPressedNow && SwitchCountdown > kEncounterCutCountdown) {
    SwitchCountdown = kEncounterCutCountdown;
  } else if (SwitchCountdown == kEncounterFadeCountdown) {
    FadeRequest = 1;
  } else if (SwitchCountdown == kEncounterLeaveCountdown) {
    return true;
  }
  return false;
}

bool IsTitleOrResultInputOpen() { return !IsSwitchPending() && !IsInputLocked(); }

bool IsStageLogicOpen() {
  return !IsSwitchPending() && (!IsInputLocked() || InputLock == kFirstLockAfterSwitch);
}

// Either word is enough here, unlike the other scenes. The mini-game is reached only after
// the sighting's countdown has run out, while the sighting's long lock still counts down:
// with both words it would stand frozen for that lock's length. And it must stop once its
// own return is requested: from then on both words are non-zero until the stage runs
// again, so the end of an encounter, with its charge, happens exactly once.
bool IsActionInputOpen() { return !IsSwitchPending() || !IsInputLocked(); }

bool IsLastLockedFrame() { return InputLock == 1; }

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
