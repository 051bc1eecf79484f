// The main of every test program: each case starts from the state of a fresh process,
// so that a program runs whole exactly as CTest runs it one case at a time.
#include <gtest/gtest.h>

#include "game/game_state.h"
#include "kit/kit_test.h"

namespace {

class Fresh_State_Listener : public ::testing::EmptyTestEventListener {
  // Runs before the fixture is built, so fixtures see the fresh state too.
  void OnTestStart(const ::testing::TestInfo& /*test*/) override {
    ResetGameState();
    KitTestReleaseAllKeys();
    KitTestSetPadWord(0);
    KitTestClearSoundLog();
    KitTestClearMessageBoxLog();
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new Fresh_State_Listener);
  return RUN_ALL_TESTS();
}
