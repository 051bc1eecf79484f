// The kit's input: the keyboard by DirectInput key code, and the first game controller's
// state word read from a virtual controller.
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/support/system_input.h"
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

// The key codes that read down, as text.
std::string KeysDown() {
  unsigned char keys[kKitKeyCodes];
  if (KitReadKeyboard(keys) != 0) return "unreadable";
  std::string down;
  for (int code = 0; code < kKitKeyCodes; ++code) {
    if (keys[code] != 0) down += std::to_string(code) + " ";
  }
  return down;
}

// Every key of the kit's table, pressed and released before one pump, reads as that key held
// in the frame of the pump and up in the next; scancodes outside the table read nothing.
TEST(KitInput, EveryKeyTappedBetweenTwoPumpsReadsDownForOneFrame) {
  HeadlessKit kit;
  std::map<std::string, int> scancodeByKey;
  for (int scancode = SDL_SCANCODE_UNKNOWN + 1; scancode < SDL_NUM_SCANCODES; ++scancode) {
    SCOPED_TRACE(scancode);
    KitTestSetScancode(scancode, true);
    KitPumpMessages();
    const std::string held = KeysDown();
    KitTestSetScancode(scancode, false);
    KitPumpMessages();
    ASSERT_EQ(KeysDown(), "");
    PushKeyTap(scancode);
    KitPumpMessages();
    EXPECT_EQ(KeysDown(), held);
    KitPumpMessages();
    EXPECT_EQ(KeysDown(), "");
    if (!held.empty()) {
      EXPECT_TRUE(scancodeByKey.emplace(held, scancode).second) << held;
    }
  }
  // The game's own keys are among those reached.
  for (int code : {kKitKeyEscape, kKitKeyLeftCtrl, kKitKeyA, kKitKeyS, kKitKeyZ, kKitKeyX, kKitKeyC,
                   kKitKeyUp, kKitKeyLeft, kKitKeyRight, kKitKeyDown}) {
    EXPECT_EQ(scancodeByKey.count(std::to_string(code) + " "), 1u) << code;
  }
}

// Script of one key, frame by frame: the steps before each pump (PlayKeySteps).
struct Key_Script_Case {
  const char* name;
  std::vector<std::string> frames;
  std::string readings;  // '1' or '0' per frame
};

TEST(KitInput, EveryChangeOfAKeyShowsForAFrameInOrder) {
  const Key_Script_Case cases[] = {
      {"held through key repeats", {"d", "r", "rr", "", "u", ""}, "111100"},
      {"a tap", {"du", "", ""}, "100"},
      {"a tap, a repeat left over", {"dur", "", ""}, "100"},
      {"released and pressed again between two frames", {"d", "", "ud", "", "u"}, "11010"},
      {"a tap, then a press held", {"du", "d", "", "u"}, "1010"},
      {"two taps between two frames", {"dudu", "", "", "", ""}, "10100"},
      {"a tap in each of two gaps", {"du", "du", "", ""}, "1010"},
      {"four taps between two frames: two kept", {"dudududu", "", "", "", "", ""}, "101000"},
  };
  HeadlessKit kit;
  for (const Key_Script_Case& c : cases) {
    std::string readings;
    for (const std::string& frame : c.frames) {
      PlayKeySteps(SDL_SCANCODE_Z, frame);
      KitPumpMessages();
      readings += KitIsKeyDown(kKitKeyZ) ? '1' : '0';
    }
    EXPECT_EQ(readings, c.readings) << c.name;
    for (int frame = 0; frame < 4; ++frame) KitPumpMessages();  // nothing left over
    EXPECT_EQ(KitIsKeyDown(kKitKeyZ), 0) << c.name;
  }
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
constexpr Button_Case kButtonCases[] = {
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

TEST_F(KitPad, ButtonsLandOnTheirBits) {
  EXPECT_EQ(WordAfterPump(), 0);
  for (const Button_Case& c : kButtonCases) {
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

constexpr Axis_Case kAxisCases[] = {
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

void RestTheTriggers() {
  KitTestSetVirtualPadAxis(kKitTestPadTriggerLeft, RestingValue(kKitTestPadTriggerLeft));
  KitTestSetVirtualPadAxis(kKitTestPadTriggerRight, RestingValue(kKitTestPadTriggerRight));
}

TEST_F(KitPad, StickAndTriggersPastTheDeadZone) {
  RestTheTriggers();
  for (const Axis_Case& c : kAxisCases) {
    SCOPED_TRACE(c.axis * 100000 + c.value);
    KitTestSetVirtualPadAxis(c.axis, c.value);
    EXPECT_EQ(WordAfterPump(), c.word);
    KitTestSetVirtualPadAxis(c.axis, RestingValue(c.axis));
    EXPECT_EQ(WordAfterPump(), 0);
  }
}

// The controller's events between two pumps, as a quick player makes them: each button and
// each push of the stick or a trigger reads in the frame of the pump and is gone in the next.
TEST_F(KitPad, ControlsTappedBetweenTwoPumpsReadForOneFrame) {
  RestTheTriggers();
  EXPECT_EQ(WordAfterPump(), 0);
  for (const Button_Case& c : kButtonCases) {
    SCOPED_TRACE(c.button);
    PushPadButtonEvent(c.button, true);
    PushPadButtonEvent(c.button, false);
    EXPECT_EQ(WordAfterPump(), 1 << c.bit);
    EXPECT_EQ(WordAfterPump(), 0);
  }
  for (const Axis_Case& c : kAxisCases) {
    SCOPED_TRACE(c.axis * 100000 + c.value);
    PushPadAxisEvent(c.axis, c.value);
    PushPadAxisEvent(c.axis, 0);  // the controller's rest, triggers included
    EXPECT_EQ(WordAfterPump(), c.word);
    EXPECT_EQ(WordAfterPump(), 0);
  }
}

// The d-pad and the stick share the direction bits: the stick flicked while the d-pad holds
// that direction changes nothing, and a button held on through its events reads held.
TEST_F(KitPad, ADirectionHeldThroughTheOtherControlIsNoNewPress) {
  RestTheTriggers();
  KitTestSetVirtualPadButton(kKitTestPadDpadLeft, true);
  KitTestSetVirtualPadButton(kKitTestPadA, true);
  std::vector<int> words{WordAfterPump()};
  for (int frame = 0; frame < 3; ++frame) {
    PushPadAxisEvent(kKitTestPadLeftX, -32768);
    PushPadAxisEvent(kKitTestPadLeftX, 0);
    words.push_back(WordAfterPump());
  }
  const int held = (1 << 1) | (1 << 7);
  EXPECT_EQ(words, (std::vector<int>{held, held, held, held}));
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
