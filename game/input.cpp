#include "game/input.h"

#include "kit/kit.h"

int KeyCount[256];
int PadCount[kPadSlots];
Pad_Config PadConfig;

namespace {

constexpr int kFirstPad = 1;

// The key merged into each logical button's slot, in PadConfig's field order.
struct Key_Binding {
  int Pad_Config::*field;
  int key;
};
constexpr Key_Binding kKeyBindings[] = {
    {&Pad_Config::Left, kKitKeyLeft},
    {&Pad_Config::Up, kKitKeyUp},
    {&Pad_Config::Right, kKitKeyRight},
    {&Pad_Config::Down, kKitKeyDown},
    {&Pad_Config::Z, kKitKeyZ},
    {&Pad_Config::X, kKitKeyX},
    {&Pad_Config::A, kKitKeyA},
    {&Pad_Config::S, kKitKeyS},
    {&Pad_Config::C, kKitKeyC},
    {&Pad_Config::Esc, kKitKeyEscape},
    {&Pad_Config::LCtrl, kKitKeyLeftCtrl},
};

// Fills the bindings before main runs, as a static initialiser.
[[maybe_unused]] const bool kPadConfigReady = (InitPadConfig(), true);

}  // namespace

void InitPadConfig() {
  // Slots 0..3 are the pad's directions; slot 4 + k is pad button k + 1.
  PadConfig.Left = 1;
  PadConfig.Up = 3;
  PadConfig.Right = 2;
  PadConfig.Down = 0;
  PadConfig.Z = 7;
  PadConfig.X = 4;
  PadConfig.A = 9;
  PadConfig.S = 8;
  PadConfig.C = 11;
  PadConfig.Esc = 13;
  PadConfig.LCtrl = 6;
}

void UpdateStatePad() {
  unsigned char keys[256] = {};
  KitReadKeyboard(keys);
  for (int code = 0; code < 256; ++code) {
    KeyCount[code] = (keys[code] == 1) ? KeyCount[code] + 1 : 0;
  }

  const int padWord = KitReadPad(kFirstPad);
  for (int slot = 0; slot < kPadSlots; ++slot) {
    PadCount[slot] = (padWord & (1 << slot)) ? PadCount[slot] + 1 : 0;
  }

  // A button held by key or pad counts as held by the longer of the two, so that
  // handing a held button over from key to pad is not a new press.
  for (const Key_Binding& binding : kKeyBindings) {
    int& slotCount = PadCount[PadConfig.*binding.field];
    if (KeyCount[binding.key] > slotCount) slotCount = KeyCount[binding.key];
  }
}

int CheckStatePad(int slot) {
  if (static_cast<unsigned>(slot) >= static_cast<unsigned>(kPadSlots)) {
    KitDebugPrint("CheckStatePadに渡した値が不正です\n");
    return -1;
  }
  return PadCount[slot];
}
