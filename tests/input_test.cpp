// Hold counters of the keyboard and the pad, and the logical buttons built on them.
#include "game/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/support/test_support.h"

namespace {

constexpr int kPadButton4 = 1 << 7;  // the pad button bound to Z

class InputTest : public ::testing::Test {
 protected:
  // The kit delivers its keyboard snapshot at each pump, as it does between frames.
  void Refresh() {
    KitPumpMessages();
    UpdateStatePad();
  }
  HeadlessKit kit_;
};

TEST_F(InputTest, HeldKeyCountsRefreshesAndReleaseResets) {
  KitTestSetKey(kKitKeyX, true);
  std::vector<int> seen;
  for (int refresh = 0; refresh < 3; ++refresh) {
    Refresh();
    seen.push_back(CheckStatePad(PadConfig.X));
  }
  KitTestSetKey(kKitKeyX, false);
  Refresh();
  seen.push_back(CheckStatePad(PadConfig.X));
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0}));
}

TEST_F(InputTest, EveryKeyDrivesItsLogicalButton) {
  struct Binding {
    int key;
    int Pad_Config::*field;
  };
  const Binding bindings[] = {
      {kKitKeyLeft, &Pad_Config::Left},
      {kKitKeyUp, &Pad_Config::Up},
      {kKitKeyRight, &Pad_Config::Right},
      {kKitKeyDown, &Pad_Config::Down},
      {kKitKeyZ, &Pad_Config::Z},
      {kKitKeyX, &Pad_Config::X},
      {kKitKeyA, &Pad_Config::A},
      {kKitKeyS, &Pad_Config::S},
      {kKitKeyC, &Pad_Config::C},
      {kKitKeyEscape, &Pad_Config::Esc},
      {kKitKeyLeftCtrl, &Pad_Config::LCtrl},
  };
  for (const Binding& binding : bindings) {
    KitTestReleaseAllKeys();
    Refresh();
    KitTestSetKey(binding.key, true);
    Refresh();
    EXPECT_EQ(CheckStatePad(PadConfig.*binding.field), 1) << "key " << binding.key;
    EXPECT_EQ(KeyCount[binding.key], 1);
  }
}

TEST_F(InputTest, HandingAHeldButtonFromKeyToPadIsNoNewPress) {
  KitTestSetKey(kKitKeyZ, true);
  for (int refresh = 0; refresh < 10; ++refresh) Refresh();
  KitTestSetKey(kKitKeyZ, false);
  KitTestSetPadWord(kPadButton4);
  Refresh();
  EXPECT_EQ(CheckStatePad(PadConfig.Z), 11);
}

TEST_F(InputTest, KeyAndPadTogetherCountAsOneHold) {
  KitTestSetKey(kKitKeyZ, true);
  KitTestSetPadWord(kPadButton4);
  std::vector<int> seen;
  for (int refresh = 0; refresh < 3; ++refresh) {
    Refresh();
    seen.push_back(CheckStatePad(PadConfig.Z));
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST_F(InputTest, PressingTheKeyOfAHeldPadButtonIsNoNewPress) {
  KitTestSetPadWord(kPadButton4);
  for (int refresh = 0; refresh < 4; ++refresh) Refresh();
  KitTestSetKey(kKitKeyZ, true);
  Refresh();
  EXPECT_EQ(CheckStatePad(PadConfig.Z), 5);
}

TEST_F(InputTest, CountersKeepTheirValueBetweenRefreshes) {
  KitTestSetKey(kKitKeyZ, true);
  Refresh();
  for (int frame = 0; frame < 18; ++frame) KitPumpMessages();  // frames without a refresh
  Refresh();
  EXPECT_EQ(CheckStatePad(PadConfig.Z), 2);
}

TEST_F(InputTest, PadBitsAbove15AreIgnored) {
  KitTestSetPadWord(1 << 16);
  Refresh();
  for (int slot = 0; slot < kPadSlots; ++slot) EXPECT_EQ(CheckStatePad(slot), 0) << slot;
}

TEST_F(InputTest, SlotOutsideTheTableGivesMinusOneAndAMessage) {
  for (int slot : {16, -1}) {
    EXPECT_EQ(CheckStatePad(slot), -1) << slot;
  }
  const std::string message = "CheckStatePadに渡した値が不正です\n";
  EXPECT_EQ(KitTestPendingDebugText(), message + message);
}

}  // namespace
