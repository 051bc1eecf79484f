// The kit's input: the keyboard by DirectInput key code, and the first game controller's
// state word read from a virtual controller.
#include <gtest/gtest.h>

#include <cstring>

#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/support/test_support.h"

namespace {

TEST(KitInput, KeyboardBufferHasOneBytePerKeyCode) {
  HeadlessKit kit;
  KitTestSetKey(kKitKeyLeft, true);
  KitTestSetKey(kKitKeyEscape, true);
  KitTestSetKey(300, true);  // no such key: ignored
  KitPumpMessages();
  unsigned char keys[kKitKeyCodes];
  std::memset(keys, 9, sizeof keys);
  ASSERT_EQ(KitReadKeyboard(keys), 0);
  for (int code = 0; code < kKitKeyCodes; ++code) {
    ASSERT_EQ(keys[code], code == kKitKeyLeft || code == kKitKeyEscape ? 1 : 0) << code;
  }
  EXPECT_EQ(KitIsKeyDown(kKitKeyEscape), 1);
  EXPECT_EQ(KitIsKeyDown(-1), 0);
  EXPECT_EQ(KitIsKeyDown(256), 0);
  KitTestReleaseAllKeys();
  KitPumpMessages();
  EXPECT_EQ(KitIsKeyDown(kKitKeyEscape), 0);
}

TEST(KitInput, OnlyTheFirstPadIsRead) {
  HeadlessKit kit;
  KitTestSetPadWord(0x10);
  EXPECT_EQ(KitReadPad(1), 0x10);
  EXPECT_EQ(KitReadPad(2), 0);
  EXPECT_EQ(KitReadPad(0), 0);
}

class KitPad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kit_.started());
    if (!KitTestAttachVirtualPad()) GTEST_SKIP() << "SDL gives no virtual controller here";
    KitPumpMessages();  // the kit sees the controller arrive
  }
  void TearDown() override { KitTestDetachVirtualPad(); }
  static int WordAfterPump() {
    KitPumpMessages();
    return KitReadPad(1);
  }
  HeadlessKit kit_;
};

struct Button_Case {
  int button;
  int bit;
};

TEST_F(KitPad, ButtonsLandOnTheirBits) {
  const Button_Case cases[] = {
      {kKitTestPadB, 4},  // pad button 1: the game's X (wait)
      {kKitTestPadX, 5},
      {kKitTestPadY, 6},
      {kKitTestPadA, 7},              // pad button 4: the game's Z (start, jump)
      {kKitTestPadLeftShoulder, 8},   // pad button 5: S (smaller squares)
      {kKitTestPadRightShoulder, 9},  // pad button 6: A (larger squares)
      {kKitTestPadBack, 12},
      {kKitTestPadStart, 13},
      {kKitTestPadLeftStick, 14},
      {kKitTestPadRightStick, 15},
      {kKitTestPadDpadDown, 0},
      {kKitTestPadDpadLeft, 1},
      {kKitTestPadDpadRight, 2},
      {kKitTestPadDpadUp, 3},
  };
  EXPECT_EQ(WordAfterPump(), 0);
  for (const Button_Case& c : cases) {
    SCOPED_TRACE(c.button);
    KitTestSetVirtualPadButton(c.button, true);
    EXPECT_EQ(WordAfterPump(), 1 << c.bit);
    KitTestSetVirtualPadButton(c.button, false);
    EXPECT_EQ(WordAfterPump(), 0);
  }
}

struct Axis_Case {
  int axis;
  int value;
  int word;
};

// At rest a stick reads 0; a virtual trigger axis reads released at its lowest value.
int RestingValue(int axis) {
  return axis == kKitTestPadTriggerLeft || axis == kKitTestPadTriggerRight ? -32768 : 0;
}

TEST_F(KitPad, StickAndTriggersPastTheDeadZone) {
  const Axis_Case cases[] = {
      {kKitTestPadLeftX, -32768, 1 << 1},
      {kKitTestPadLeftX, 32767, 1 << 2},
      {kKitTestPadLeftY, 32767, 1 << 0},
      {kKitTestPadLeftY, -32768, 1 << 3},
      {kKitTestPadLeftX, 8000, 0},
      {kKitTestPadLeftY, -8000, 0},   // inside the dead zone
      {kKitTestPadRightX, 32767, 0},  // the right stick steers nothing
      {kKitTestPadTriggerLeft, 32767, 1 << 10},
      {kKitTestPadTriggerRight, 32767, 1 << 11},
  };
  KitTestSetVirtualPadAxis(kKitTestPadTriggerLeft, RestingValue(kKitTestPadTriggerLeft));
  KitTestSetVirtualPadAxis(kKitTestPadTriggerRight, RestingValue(kKitTestPadTriggerRight));
  for (const Axis_Case& c : cases) {
    SCOPED_TRACE(c.axis * 100000 + c.value);
    KitTestSetVirtualPadAxis(c.axis, c.value);
    EXPECT_EQ(WordAfterPump(), c.word);
    KitTestSetVirtualPadAxis(c.axis, RestingValue(c.axis));
    EXPECT_EQ(WordAfterPump(), 0);
  }
}

TEST_F(KitPad, UnpluggedPadReadsZeroAndTheTestWordAdds) {
  KitTestSetVirtualPadButton(kKitTestPadA, true);
  KitTestSetPadWord(1 << 4);
  EXPECT_EQ(WordAfterPump(), (1 << 7) | (1 << 4));
  KitTestDetachVirtualPad();
  EXPECT_EQ(WordAfterPump(), 1 << 4);
  KitTestSetPadWord(0);
  EXPECT_EQ(WordAfterPump(), 0);
  ASSERT_TRUE(KitTestAttachVirtualPad());  // plugged in again: read again
  KitTestSetVirtualPadButton(kKitTestPadRightShoulder, true);
  EXPECT_EQ(WordAfterPump(), 1 << 9);
}

}  // namespace
