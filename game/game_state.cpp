/*
 * Puts every global record back to the values a fresh process starts with, in groups: the
 * transition and fade words, the input counters and bindings, the castle's records, the
 * mini-game's world, the title, and the handle tables. ForgetHandles only sets handles to 0 and
 * asks the kit to release nothing.
 */
#include "game/game_state.h"

#include <algorithm>
#include <iterator>

#include "game/action_setup.h"
#include "game/characters.h"
#include "game/enemies.h"
#include "game/fade.h"
#include "game/handles.h"
#include "game/input.h"
#include "game/result.h"
#include "game/scene_switch.h"
#include "game/stage.h"
#include "game/title.h"

namespace {

// N comes from the array's own type, so each table is filled to its declared length by copying
// value into every element.
template <typename T, std::size_t N>
void Refill(T (&table)[N], const T& value) {
  std::fill(std::begin(table), std::end(table), value);
}

void ResetTransitions() {
  SceneState = kSceneTitle;
  FadeRequest = 0;
  SwitchCountdown = 0;
  InputLock = 0;
  NextScene = 0;
  HowToPlayRequest = 0;
  FadeState = kFadeIdle;
  FadeCounter = 0;
  HowToPlayState = kHowToPlayIdle;
  HowToPlayCounter = 0;
}

void ResetInput() {
  Refill(KeyCount, 0);
  Refill(PadCount, 0);
  // Run after the counters are cleared, so bindings that a case changed are back at their
  // defaults.
  InitPadConfig();
}

void ResetCastle() {
  // Each record is replaced by a value-initialised one rather than changed field by field.
  Stage = Stage_Info();
  King = Object_On_Stage();
  Player = Player_On_Stage();
  Refill(Enemies, Enemy_On_Stage());
}

void ForgetHandles() {
  Refill(SoundEffects, 0);
  Refill(SoundEffectVolumes, 0);
  Refill(MusicTracks, 0);
  Refill(MusicVolumes, 0);
  Refill(Fonts, 0);
  HowToPlayImage = 0;
  Refill(EnemyImages, 0);
  ExclamationImage = 0;
  ResultWallpaper = 0;
  ResultPicture = 0;
  Refill(ActionPlayerImages, 0);
  ActionWallpaperImage = 0;
  SushiImage = 0;
  TimeItemImage = 0;
  ShurikenImage = 0;
  KunaiImage = 0;
  BombImage = 0;
  ExplosionSound = 0;
  ItemSound = 0;
}

}  // namespace

void ResetActionWorld() {
  ActionPlayer = Action_Player{};
  Refill(Sushi, Action_Object{});
  Refill(SushiLife, 0);
  Refill(TimeItems, Action_Object{});
  Refill(Shuriken, Action_Object{});
  Refill(Kunai, Action_Object{});
  Refill(Bombs, Action_Object{});
  Refill(FixedBlocks, Action_Block{});
  Refill(MovingBlocks, Action_Block{});
  SushiCount = 0;
  ActionTime = 0;
  ActionEnded = 0;
  ActionEndCount = 0;
  ScrollX = 0.0;
}

void ResetGameState() {
  ResetTransitions();
  ResetInput();
  ResetCastle();
  ResetActionWorld();
  ResetTitleLogo();
  // Set here because neither ResetTitleLogo nor the other resets shown here set it.
  PressStartPrompt = kStartingPrompt;
  ForgetHandles();
}
