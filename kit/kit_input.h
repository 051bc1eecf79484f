// Keyboard by DirectInput key code, and the first game pad as a state word.
#pragma once

// DirectInput key codes of the keys the game names.
constexpr int kKitKeyEscape = 0x01;
constexpr int kKitKeyLeftCtrl = 0x1D;
constexpr int kKitKeyA = 0x1E;
constexpr int kKitKeyS = 0x1F;
constexpr int kKitKeyZ = 0x2C;
constexpr int kKitKeyX = 0x2D;
constexpr int kKitKeyC = 0x2E;
constexpr int kKitKeyUp = 0xC8;
constexpr int kKitKeyLeft = 0xCB;
constexpr int kKitKeyRight = 0xCD;
constexpr int kKitKeyDown = 0xD0;

constexpr int kKitKeyCodes = 256;

// 1 while down at the last pump; a key pressed and released since the pump before also reads 1
// (once), and a key released and pressed again reads 0 once, so that no press is lost.
int KitIsKeyDown(int keyCode);
int KitReadKeyboard(unsigned char* buffer);  // 256 bytes, 1 per key down
// Bit 0 down, 1 left, 2 right, 3 up (d-pad or left stick), bit 4 + k button k + 1; 0 without a pad.
// Its bits see presses between two pumps as the keys do.
int KitReadPad(int pad);
