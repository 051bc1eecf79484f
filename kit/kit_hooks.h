// The kit's seam to its test backend, chosen when a program is linked. Private to kit/.
//
// The kit calls these few functions at the points where a test needs to see or steer it.
// Every program links exactly one side of the seam:
//   - kit_hooks_none.cpp (the `kit_hooks_none` library), linked by the shipped game: every
//     hook does nothing, so the game runs on the real drivers, real input and real boxes;
//   - kit_test_hooks.cpp (the `kit_test` library), linked by the tests, benchmarks, fuzz
//     targets and tools: headless running, scripted input, answered message boxes and a
//     log of sound calls, steered through kit/kit_test.h.
// A program that links neither does not link at all, and the game cannot reach the test
// backend's functions.
#pragma once

#include <cstdint>

// Headless: dummy video and audio drivers, the software renderer, no frame pacing, no
// waiting while inactive or for a sound's end, and no real message box.
bool KitHookHeadless();

// KitStartUp's random seed in place of the clock's; false to take the clock.
bool KitHookFixedSeed(std::uint32_t* seed);

// After a successful KitStartUp; first thing when the kit shuts down or a start-up fails
// (SDL still running).
void KitHookStartedUp();
void KitHookShuttingDown();

// Each present, after the picture is shown.
void KitHookFramePresented();
// Each pump, after the events are read: true when the window is to close now.
bool KitHookPumped();
// Input held down in addition to the real keyboard and the real first pad.
bool KitHookKeyDown(int keyCode);  // keyCode is a valid kit key code
int KitHookPadWord();

// The program run as the renderer probe in place of the game's own, and run whatever the
// machine's devices; nullptr for the game's own probe where a GPU device is present.
const char* KitHookRendererProbe();

// A message box while headless: its text, and the answer a question gets.
int KitHookMessageBoxAnswer(const char* text);

// Every sound call as the game made it, refused ones too (a failed load has handle -1).
enum Kit_Sound_Call { kKitSoundLoad, kKitSoundPlay, kKitSoundStop, kKitSoundVolume };
void KitHookSoundCall(Kit_Sound_Call call, int handle, int arg, int fromStart, const char* path);
