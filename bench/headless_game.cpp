/*
 * Starts the game headless from the shipped data and runs frames as its loop does. HeadlessGame
 * moves into the data folder before start-up and moves back when destroyed, shutting the kit down
 * only if start-up succeeded. StartHeadless resets the loop's words first, so every start begins
 * at the title.
 */
#include "bench/headless_game.h"

#include <filesystem>

#include "game/fade.h"
#include "game/frame_loop.h"
#include "kit/kit.h"
#include "kit/kit_test.h"

namespace fs = std::filesystem;

void ResetLoopWords() {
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

int StartHeadless(unsigned seed) {
  ResetLoopWords();
  KitTestEnableHeadless(true);
  KitTestSetRandomSeed(seed);
  KitTestSetMessageBoxAnswer(kKitIdNo);  // a window, not the full screen
  return StartUpGame();
}

HeadlessGame::HeadlessGame(unsigned seed) : previousDir_(fs::current_path().string()) {
  fs::current_path(ShippedDataPath());
  started_ = StartHeadless(seed) == 0;
}

HeadlessGame::~HeadlessGame() {
  if (started_) KitShutDown();
  fs::current_path(previousDir_);
}

// Returns false without presenting when the pump reports non-zero or the frame pass stops.
bool RunOneFrame() {
  if (KitPumpMessages() != 0) return false;
  if (!RunFramePass()) return false;
  KitPresentFrame();
  return true;
}

std::string ShippedDataPath() { return ZOL_DATA_DIR; }
