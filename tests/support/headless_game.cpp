#include "tests/support/headless_game.h"

#include "game/frame_loop.h"
#include "kit/kit.h"
#include "kit/kit_test.h"

HeadlessGame::HeadlessGame(std::uint32_t seed) {
  KitTestEnableHeadless(true);
  KitTestSetRandomSeed(seed);
  KitTestSetMessageBoxAnswer(kKitIdNo);
  started_ = StartUpGame() == 0;
}

HeadlessGame::~HeadlessGame() {
  if (started_) KitShutDown();
}

bool HeadlessGame::RunFrame() {
  if (KitPumpMessages() != 0 || !RunFramePass()) return false;
  KitPresentFrame();
  return true;
}
