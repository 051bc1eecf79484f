// The castle stage: input, music cues, the turn and its consequences, the encounter
// countdown, and the picture.
#include "game/stage_scene.h"

#include "game/characters.h"
#include "game/enemies.h"
#include "game/floor_data.h"
#include "game/handles.h"
#include "game/input.h"
#include "game/scene_switch.h"
#include "game/stage.h"
#include "game/turn_panel.h"
#include "kit/kit.h"

namespace {

bool IsPlayerOn(int x, int y) { return Player.x == x && Player.y == y; }

int SquareUnderPlayer() { return SquareCode(Player.x, Player.y); }

void PlayMusic(int slot) { KitPlaySound(MusicTracks[slot], kKitPlayLoop, kKitFromStart); }

void StopStageMusic() {
  KitStopSound(MusicTracks[kMusicStage]);
  KitStopSound(MusicTracks[kMusicEscape]);
}

void CueMusic() {
  // Music is cued only on the last locked frame, and only with the ninja on the start square
  // before the kill or on the king's square during the escape.
  if (!IsLastLockedFrame()) return;
  if (Stage.Phase == kPhaseKingAlive && IsPlayerOn(kPlayerStartX, kPlayerStartY)) {
    PlayMusic(kMusicStage);
  }
  if (Stage.Phase == kPhaseEscape && IsPlayerOn(kKingX, kKingY)) {
    KitStopSound(MusicTracks[kMusicStage]);
    PlayMusic(kMusicEscape);
  }
}

void TakeStairs() {
  const int from = Stage.Floor;
  // Any floor other than 1 or 2 leaves the ninja where he stands.
  if (SquareUnderPlayer() != kSquareStairs || (from != kLowerFloor && from != kUpperFloor)) return;
  const Map_Square arrival = StairsArrival(from, {Player.x, Player.y});
  // The arrival is computed from the old floor: stairs at (10, 4) on floor 1 lead to (8, 10) on
  // floor 2, and stairs at (10, 10) on floor 2 lead to (10, 4).
  Stage.Floor = (from == kLowerFloor) ? kUpperFloor : kLowerFloor;
  ChangeFloor(Stage.Floor);
  Player.x = arrival.x;
  Player.y = arrival.y;
  RequestFadeSwitch();  // NextScene still holds the stage
}

void KillKing() {
  if (SquareUnderPlayer() != kSquareTatami || Stage.Phase != kPhaseKingAlive) return;
  KitStopSound(MusicTracks[kMusicStage]);
  KitPlaySound(SoundEffects[kSoundKill], kKitPlayBackground, kKitFromStart);
  RequestFadeSwitch();
  // The phase changes last, so OpenEscapeRoute, run next in the same turn, already sees the escape
  // on the king's floor.
  Stage.Phase = kPhaseEscape;
}

void OpenEscapeRoute() {
  if (Stage.Floor != kUpperFloor || Stage.Phase != kPhaseEscape) return;
  for (const Map_Square& square : kEscapeOpenedSquares)
    Stage.Map[square.x][square.y] = kSquareFloor;
  for (const Map_Square& square : kEscapeWalledSquares) Stage.Map[square.x][square.y] = kSquareWall;
}

void LeaveByExit() {
  // The exit counts only after the kill.
  if (Stage.Phase != kPhaseEscape || SquareUnderPlayer() != kSquareExit) return;
  StopStageMusic();
  RequestFadeSwitch(kSceneResult);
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
  StartEncounterCountdown();
  StopStageMusic();
  KitPlaySound(SoundEffects[kSoundEncounter], kKitPlayLoop, kKitFromStart);
}

void RunStageLogic() {
  Stage.UpdateCamera();
  // The camera still zooms while the how-to-play request holds the ninja still.
  if (HowToPlayRequest == 0) Player.Move();
  if (Player.moved == 1) RunTurnConsequences();
  // Cleared every pass, so one move runs the consequences once.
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
  // One countdown step per frame, told whether Z was freshly pressed; when it reports true, the
  // spotters leave and the encounter sound stops.
  if (StepEncounterCountdown(CheckStatePad(PadConfig.Z) == kPressedNow)) {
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
  // The countdown and the drawing run even while stage logic is closed.
  if (IsStageLogicOpen()) RunStageLogic();
  CountDownEncounter();
  DrawStage();
}
