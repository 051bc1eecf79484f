// Input events as the system delivers them, put on SDL's real event queue: the next pump
// sees them in order, as it would see a player's quick presses between two frames.
#pragma once

#include <string>

// A key by SDL scancode; `repeat` marks the system's key repeat while the key is held.
void PushKeyEvent(int scancode, bool down, bool repeat = false);
void PushKeyTap(int scancode);  // down and up before the next pump
// Steps of one key as the system makes them, the keyboard state and the event alike:
// 'd' the key goes down, 'u' it comes up, 'r' a key repeat while it is held.
void PlayKeySteps(int scancode, const std::string& steps);

// The virtual controller of kit_test.h (attached), by SDL's game controller numbers.
void PushPadButtonEvent(int button, bool down);
void PushPadAxisEvent(int axis, int value);
