// Hold counters for the keyboard and the first pad, and the logical buttons.
#pragma once

constexpr int kPadSlots = 16;
constexpr int kPressedNow = 1;  // a hold counter of exactly 1: pressed at the latest refresh

// The pad slot that each logical button is read from.
struct Pad_Config {
  int Left, Up, Right, Down, Z, X, A, S, C, Esc, LCtrl;
};

extern int KeyCount[256];        // by DirectInput key code
extern int PadCount[kPadSlots];  // by pad bit, with each button's key merged in
extern Pad_Config PadConfig;

void InitPadConfig();         // the default bindings; runs before main
void UpdateStatePad();        // one keyboard snapshot and one pad reading
int CheckStatePad(int slot);  // 1 pressed at the last refresh, >1 held, 0 up; -1 bad slot
