// The castle stage: input, music cues, the turn and its consequences, the encounter
// countdown, and the picture.
#include "game/stage_scene.h"

#include "game/characters.h"
#include "game/enemies.h"
#include "game/floor_data.h"
#include "game/frame_loop.h"
#include "game/input.h"
#include "game/stage.h"
#include "game/turn_panel.h"
#include "kit/kit.h"

namespace {

// The logic runs with no countdown and the lock at 0, or in the one frame at 59 that
// follows every usual transition.
constexpr int kOpenLock = 0;
constexpr int kFirstLockAfterSwitch = kSwitchLockFrames - 1;
// The music cues are tried in the last locked frame.
constexpr int kMusicCueLock = 1;

// Where the stairs put the ninja on the other floor.
constexpr int kUpstairsShiftX = -2;
constexpr int kUpstairsShiftY = 6;
constexpr int kDownstairsShiftY = -6;

// An encounter: the alarm runs while the countdown counts to the mini-game.
constexpr int kEncounterCountdown = 1800;
constexpr int kEncounterLock = 100;
constexpr int kEncounterCutCountdown = 60;  // after a fresh Z
constexpr int kEncounterFadeCountdown = 20;
constexpr int kEncounterLeaveCountdown = 2;  // the spotters leave the castle

// Squares of floor 2 that the escape turns into floor, and squares that it walls up.
constexpr Map_Square kEscapeOpenedSquares[] = {{1, 12}, {2, 12}, {1, 18}, {2, 18}};
constexpr Map_Square kEscapeWalledSquares[] = {{6, 12}, {7, 12}, {8, 12}};

bool IsPlayerOn(int x, int y) { return Player.x == x && Player.y == y; }

int SquareUnderPlayer() { return SquareCode(Player.x, Player.y); }

void PlayMusic(int slot) { KitPlaySound(MusicTracks[slot], kKitPlayLoop, kKitFromStart); }

void StopStageMusic() {
  KitStopSound(MusicTracks[kMusicStage]);
  KitStopSound(MusicTracks[kMusicEscape]);
}

// The usual fade to another floor, the kill or the result.
void RequestSwitch() {
  FadeRequest = 1;
  SwitchCountdown = kSwitchFrames;
  InputLock = kSwitchLockFrames;
}

void CueMusic() {
  if (InputLock != kMusicCueLock) return;
  if (Stage.Phase == kPhaseKingAlive && IsPlayerOn(kPlayerStartX, kPlayerStartY)) {
    PlayMusic(kMusicStage);
  }
  if (Stage.Phase == kPhaseEscape && IsPlayerOn(kKingX, kKingY)) {
    KitStopSound(MusicTracks[kMusicStage]);
    PlayMusic(kMusicEscape);
  }
}

bool IsLogicOpen() {
  return SwitchCountdown == 0 && (InputLock == kOpenLock || InputLock == kFirstLockAfterSwitch);
}

void TakeStairs() {
  if (SquareUnderPlayer() != kSquareStairs) return;
  if (Stage.Floor == kLowerFloor) {
    Stage.Floor = kUpperFloor;
    ChangeFloor(kUpperFloor);
    Player.x += kUpstairsShiftX;
    Player.y += kUpstairsShiftY;
  } else if (Stage.Floor == kUpperFloor) {
    Stage.Floor = kLowerFloor;
    ChangeFloor(kLowerFloor);
    Player.y += kDownstairsShiftY;
  } else {
    return;
  }
  RequestSwitch();  // NextScene still holds the stage
}

void KillKing() {
  if (SquareUnderPlayer() != kSquareTatami || Stage.Phase != kPhaseKingAlive) return;
  KitStopSound(MusicTracks[kMusicStage]);
  KitPlaySound(SoundEffects[kSoundKill], kKitPlayBackground, kKitFromStart);
  RequestSwitch();
  Stage.Phase = kPhaseEscape;
}

void OpenEscapeRoute() {
  if (Stage.Floor != kUpperFloor || Stage.Phase != kPhaseEscape) return;
  for (const Map_Square& square : kEscapeOpenedSquares)
    Stage.Map[square.x][square.y] = kSquareFloor;
  for (const Map_Square& square : kEscapeWalledSquares) Stage.Map[square.x][square.y] = kSquareWall;
}

void LeaveByExit() {
  if (Stage.Phase != kPhaseEscape || SquareUnderPlayer() != kSquareExit) return;
  StopStageMusic();
  RequestSwitch();
  NextScene = kSceneResult;
}

// Each consequence reads the square under the ninja as the earlier ones left it.
void RunTurnConsequences() {
  MoveEnemies();
  TakeStairs();
  KillKing();
  OpenEscapeRoute();
  LeaveByExit();
}

void StartEncounter() {
  Stage.Spotted = 1;
  InputLock = kEncounterLock;
  SwitchCountdown = kEncounterCountdown;
  StopStageMusic();
  KitPlaySound(SoundEffects[kSoundEncounter], kKitPlayLoop, kKitFromStart);
  NextScene = kSceneActionStart;
}

void RunStageLogic() {
  Stage.UpdateCamera();
  if (HowToPlayRequest == 0) Player.Move();
  if (Player.moved == 1) RunTurnConsequences();
  Player.moved = 0;
  if (IsPlayerSpotted()) StartEncounter();
}

void RemoveSpotters() {
  for (Enemy_On_Stage& enemy : Enemies) {
    if (enemy.state == kEnemySpotter) enemy.state = kEnemyAbsent;
  }
}

void CountDownEncounter() {
  if (Stage.Spotted != 1) return;
  if (CheckStatePad(PadConfig.Z) == kPressedNow && SwitchCountdown > kEncounterCutCountdown) {
    SwitchCountdown = kEncounterCutCountdown;
  } else if (SwitchCountdown == kEncounterFadeCountdown) {
    FadeRequest = 1;
  } else if (SwitchCountdown == kEncounterLeaveCountdown) {
    RemoveSpotters();
    KitStopSound(SoundEffects[kSoundEncounter]);
  }
}

// Later drawing covers earlier: the enemies lie over the ninja, the panel over all.
void DrawStage() {
  Stage.DrawMap();
  King.Draw();
  Player.Draw();
  DrawEnemies();
  DrawTurnPanel(Fonts[kFontPanel]);
}

}  // namespace

void UpdateStageScene() {
  UpdateStatePad();
  CueMusic();
  if (IsLogicOpen()) RunStageLogic();
  CountDownEncounter();
  DrawStage();
}
