/*
 * Starts the game headless from the shipped data folder; HeadlessGame changes the working
 * directory before starting and puts it back after shutting down.
 */
#include "tests/support/headless_game.h"

#include <filesystem>

#include "game/frame_loop.h"
#include "game/game_state.h"
#include "kit/kit.h"
#include "kit/kit_test.h"

namespace fs = std::filesystem;

int StartHeadless(unsigned seed) {
  ResetGameState();  // as a fresh process, whatever the last benchmark left
  KitTestEnableHeadless(true);
  KitTestSetRandomSeed(seed);
  KitTestSetMessageBoxAnswer(kKitIdNo);  // a window, not the full screen
  return StartUpGame();
}

// previousDir_ is read in the initializer list, before the body changes directory, so the
// destructor can restore it.
HeadlessGame::HeadlessGame(unsigned seed) : previousDir_(fs::current_path().string()) {
  fs::current_path(ShippedDataPath());
  started_ = StartHeadless(seed) == 0;
}

HeadlessGame::~HeadlessGame() {
  // The kit is shut down only after a successful start.
  if (started_) KitShutDown();
  fs::current_path(previousDir_);
}

bool RunOneFrame() {
  if (KitPumpMessages() != 0) return false;
  if (!RunFramePass()) return false;
  KitPresentFrame();
  return true;
}

std::string ShippedDataPath() { return ZOL_DATA_DIR; }
