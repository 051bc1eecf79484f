// Hold counters of the keyboard and the pad, and the logical buttons built on them.
#include "game/input.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/support/system_input.h"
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
  // A virtual controller, seen by the game with its triggers released (a virtual trigger
  // axis rests at its lowest value); false where SDL cannot make one.
  bool AttachAPadAtRest() {
    if (!KitTestAttachVirtualPad()) return false;
    KitTestSetVirtualPadAxis(kKitTestPadTriggerLeft, -32768);
    KitTestSetVirtualPadAxis(kKitTestPadTriggerRight, -32768);
    Refresh();
    return true;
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

// The logical buttons by name, for the controls tables below.
struct Logical_Button {
  const char* name;
  int Pad_Config::*field;
};
constexpr Logical_Button kLogicalButtons[] = {
    {"Left", &Pad_Config::Left}, {"Up", &Pad_Config::Up},       {"Right", &Pad_Config::Right},
    {"Down", &Pad_Config::Down}, {"Z", &Pad_Config::Z},         {"X", &Pad_Config::X},
    {"A", &Pad_Config::A},       {"S", &Pad_Config::S},         {"C", &Pad_Config::C},
    {"Esc", &Pad_Config::Esc},   {"LCtrl", &Pad_Config::LCtrl},
};

// The logical buttons pressed at the last refresh, by name.
std::string PressedButtons() {
  std::string pressed;
  for (const Logical_Button& button : kLogicalButtons) {
    if (CheckStatePad(PadConfig.*button.field) == kPressedNow) pressed += button.name;
  }
  return pressed;
}

// The logical buttons held at the last refresh (pressed or longer), by name.
std::string HeldButtons() {
  std::string held;
  for (const Logical_Button& button : kLogicalButtons) {
    if (CheckStatePad(PadConfig.*button.field) > 0) held += button.name;
  }
  return held;
}

// The key of each logical button, as the system names it.
const std::pair<int, const char*> kBoundKeys[] = {
    {SDL_SCANCODE_LEFT, "Left"},  {SDL_SCANCODE_UP, "Up"},       {SDL_SCANCODE_RIGHT, "Right"},
    {SDL_SCANCODE_DOWN, "Down"},  {SDL_SCANCODE_Z, "Z"},         {SDL_SCANCODE_X, "X"},
    {SDL_SCANCODE_A, "A"},        {SDL_SCANCODE_S, "S"},         {SDL_SCANCODE_C, "C"},
    {SDL_SCANCODE_ESCAPE, "Esc"}, {SDL_SCANCODE_LCTRL, "LCtrl"},
};

// Each key the player can press, as the system reports it, reaches its button and no other.
TEST_F(InputTest, EveryKeyReachesItsButtonThroughTheKitsTable) {
  for (const auto& [scancode, button] : kBoundKeys) {
    KitTestSetScancode(scancode, true);
    Refresh();
    EXPECT_EQ(PressedButtons(), button) << "scancode " << scancode;
    KitTestSetScancode(scancode, false);
    Refresh();
  }
}

// What the player does with a controller: a button pressed or an axis pushed to its end.
struct Pad_Control {
  const char* name;
  bool isAxis;
  int id;  // KitTestPadButton or KitTestPadAxis
  int value;
  const char* button;
};

void SetPadControl(const Pad_Control& control, bool on) {
  if (!control.isAxis) {
    KitTestSetVirtualPadButton(control.id, on);
    return;
  }
  const bool trigger =
      control.id == kKitTestPadTriggerLeft || control.id == kKitTestPadTriggerRight;
  KitTestSetVirtualPadAxis(control.id, on ? control.value : (trigger ? -32768 : 0));
}

// Every direction and button the game binds.
const Pad_Control kPadControls[] = {
    {"d-pad left", false, kKitTestPadDpadLeft, 0, "Left"},
    {"d-pad right", false, kKitTestPadDpadRight, 0, "Right"},
    {"d-pad up", false, kKitTestPadDpadUp, 0, "Up"},
    {"d-pad down", false, kKitTestPadDpadDown, 0, "Down"},
    {"stick left", true, kKitTestPadLeftX, -32768, "Left"},
    {"stick right", true, kKitTestPadLeftX, 32767, "Right"},
    {"stick up", true, kKitTestPadLeftY, -32768, "Up"},
    {"stick down", true, kKitTestPadLeftY, 32767, "Down"},
    {"A", false, kKitTestPadA, 0, "Z"},
    {"B", false, kKitTestPadB, 0, "X"},
    {"Y", false, kKitTestPadY, 0, "LCtrl"},
    {"left shoulder", false, kKitTestPadLeftShoulder, 0, "S"},
    {"right shoulder", false, kKitTestPadRightShoulder, 0, "A"},
    {"right trigger", true, kKitTestPadTriggerRight, 32767, "C"},
    {"start", false, kKitTestPadStart, 0, "Esc"},
};

// Every control of the pad, from a controller through the kit's state word.
TEST_F(InputTest, EveryPadControlReachesItsButton) {
  if (!AttachAPadAtRest()) GTEST_SKIP() << "SDL gives no virtual controller here";
  for (const Pad_Control& control : kPadControls) {
    SetPadControl(control, true);
    Refresh();
    EXPECT_EQ(PressedButtons(), control.button) << control.name;
    SetPadControl(control, false);
    Refresh();
  }
  KitTestDetachVirtualPad();
}

// A player's quick tap, down and up between two frames, is one press of its button: pressed
// in the next frame and up in the one after.
TEST_F(InputTest, EveryKeyTappedBetweenTwoFramesIsOnePress) {
  for (const auto& [scancode, button] : kBoundKeys) {
    PushKeyTap(scancode);
    Refresh();
    EXPECT_EQ(PressedButtons(), button) << "scancode " << scancode;
    Refresh();
    EXPECT_EQ(HeldButtons(), "") << "scancode " << scancode;
  }
}

TEST_F(InputTest, EveryPadControlTappedBetweenTwoFramesIsOnePress) {
  if (!AttachAPadAtRest()) GTEST_SKIP() << "SDL gives no virtual controller here";
  for (const Pad_Control& control : kPadControls) {
    if (control.isAxis) {
      PushPadAxisEvent(control.id, control.value);
      PushPadAxisEvent(control.id, 0);  // the controller's rest, triggers included
    } else {
      PushPadButtonEvent(control.id, true);
      PushPadButtonEvent(control.id, false);
    }
    Refresh();
    EXPECT_EQ(PressedButtons(), control.button) << control.name;
    Refresh();
    EXPECT_EQ(HeldButtons(), "") << control.name;
  }
  KitTestDetachVirtualPad();
}

// A key held counts on through the system's key repeats; let go and pressed again between
// two frames, it is a new press one frame later.
TEST_F(InputTest, AHeldKeyCountsOnAndAQuickRepressIsANewPress) {
  const std::string stepsBeforeEachFrame[] = {"d", "r", "rr", "ud", "", "u", ""};
  std::vector<int> seen;
  for (const std::string& steps : stepsBeforeEachFrame) {
    PlayKeySteps(SDL_SCANCODE_Z, steps);
    Refresh();
    seen.push_back(CheckStatePad(PadConfig.Z));
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1, 0, 0}));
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
