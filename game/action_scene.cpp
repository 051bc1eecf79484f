#include "game/action_scene.h"

#include <algorithm>

#include "game/action_draw.h"
#include "game/action_setup.h"
#include "game/action_update.h"
#include "game/characters.h"
#include "game/handles.h"
#include "game/input.h"
#include "game/scene_switch.h"
#include "game/stage.h"
#include "kit/kit.h"

namespace {

constexpr int kWinBaseCharge = 20;
constexpr int kWinFramesPerTurn = 180;
constexpr int kLossBaseCharge = 35;
constexpr int kTurnsPerSushi = 3;

// The castle's music of the phase the stage is in; no other phase has music.
void ResumeStageMusic() {
  KitStopSound(MusicTracks[kMusicAction]);
  if (Stage.Phase == kPhaseKingAlive) {
    KitPlaySound(MusicTracks[kMusicStage], kKitPlayLoop, kKitFromStart);
  } else if (Stage.Phase == kPhaseEscape) {
    KitPlaySound(MusicTracks[kMusicEscape], kKitPlayLoop, kKitFromStart);
  }
}

// Runs once, in the last frame of the end pause: charges the turns and heads back.
void EndEncounter() {
  ResumeStageMusic();
  Player.turns += EncounterCharge();
  RequestFadeSwitch(kSceneStage);
}

}  // namespace

void UpdateActionScene() {
  Stage.Spotted = 0;  // the stage must not start this encounter again when it comes back
  if (IsActionInputOpen()) {
    if (ActionEnded == 0) {
      UpdateStatePad();
      UpdateAction();
    }
    if (ActionEnded == 1) ++ActionEndCount;
    if (ActionEndCount == kActionEndPauseFrames) EndEncounter();
  }
  DrawAction();
}

int EncounterCharge() {
  const int charge = (SushiCount == kSushiGoal) ? kWinBaseCharge - ActionTime / kWinFramesPerTurn
                                                : kLossBaseCharge - kTurnsPerSushi * SushiCount;
  // Two sushi caught in one frame can pass five, and a dozen would make the loss's charge
  // negative: an encounter never gives turns back.
  return std::max(charge, 0);
}
