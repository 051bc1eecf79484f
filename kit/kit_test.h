// Test hooks: the `kit_test` library (kit_test_hooks.cpp), linked only into test programs,
// benchmarks, fuzz targets and tools, never into the shipped game. The game never includes this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Before KitStartUp: dummy video and audio drivers, software renderer into a memory target,
// no pacing wait, no real message box (answers come from KitTestSetMessageBoxAnswer).
void KitTestEnableHeadless(bool on);
// Reseeds the generator now and makes KitStartUp use this seed instead of the clock.
void KitTestSetRandomSeed(std::uint32_t seed);

// Input as the next pumps and reads see it (in addition to anything real).
void KitTestSetKey(int keyCode, bool down);
// A key as the system reports it, by SDL scancode (SDL_SCANCODE_…): the kit's key table
// turns it into the key code that the game reads.
void KitTestSetScancode(int scancode, bool down);
void KitTestReleaseAllKeys();  // test keys and scancodes alike
void KitTestSetPadWord(int word);
// Scripted input for whole runs: applied by the first KitPumpMessages after `frame`
// frames have been presented (frame 0: before the first present).
void KitTestScriptKey(int frame, int keyCode, bool down);
void KitTestScriptPad(int frame, int word);
void KitTestScriptClose(int frame);  // the window is closed at that pump
int KitTestPresentedFrames();

// The renderer choice, not headless: a stand-in for the renderer probe (run whatever the
// machine's devices; nullptr for the game's own), the probe started as the start-up
// question starts it, and the choice as start-up makes it (collecting that probe).
void KitTestSetRendererProbe(const char* program);
void KitTestStartRendererProbe();
bool KitTestWantsSoftwareRenderer();

// Message boxes: the answer that every box gives, and the texts of the boxes shown.
void KitTestSetMessageBoxAnswer(int answer);
const std::vector<std::string>& KitTestMessageBoxLog();
void KitTestClearMessageBoxLog();

// Sound calls, in order, whether or not an audio device plays them. Refused calls are
// logged too, with the handle as passed; a failed load is logged with handle -1.
struct KitTestSoundEvent {
  enum Kind { kLoad, kPlay, kStop, kVolume } kind;
  int handle;
  int arg;           // kPlay: type; kVolume: volume; kLoad: copies
  int fromStart;     // kPlay only
  std::string path;  // kLoad only
};
const std::vector<KitTestSoundEvent>& KitTestSoundLog();
void KitTestClearSoundLog();
std::string KitTestSoundPath(int handle);   // "" for no such sound
int KitTestMixerVolume(int volume);         // the mixer's 0..128 for a kit volume 0..255
int KitTestSoundChannelCount();             // mixer channels allocated now
int KitTestSoundCopiesPlaying(int handle);  // copies of the sound that the mixer plays now
bool KitTestSoundDecoded(int handle);       // its decoding has ended, refused or not
// The sound's samples as the mixer plays them (signed 16-bit, interleaved in the mixer's
// channels), once decoded (this waits); empty for a sound refused while decoding.
std::vector<std::int16_t> KitTestSoundSamples(int handle);

// The debug text printed since the last present (what the next present would show),
// and the text shown by the last present.
std::string KitTestPendingDebugText();
std::string KitTestShownDebugText();

// The next present draws its frame in full, as if the last frame were unknown.
void KitTestForgetLastFrame();

// The picture that the last present left on screen (640 x 480), as 0x00RRGGBB: what the
// player sees. Reading draws nothing, so the frame being drawn stays queued and the next
// present takes the same path as in the game. Until the first present, the cleared target.
// 0 (black) off the picture and before start-up. kKitTestNoPixel in the rare frame that had
// to draw part of its calls early (a text the cache let go): the target then holds no
// presented picture, and KitTestSaveFramePng fails too.
constexpr std::uint32_t kKitTestNoPixel = 0xFF000000;
std::uint32_t KitTestReadPixel(int x, int y);
bool KitTestSaveFramePng(const char* path);
// The picture that the calls drawn so far this frame would present, for the few tests that
// look inside a frame. It is drawn on a copy: the next present is not affected.
std::uint32_t KitTestReadPixelMidFrame(int x, int y);
// The draw list's differential test: from now on every draw call is also drawn, in full and
// as it comes, on a second picture that starts as a copy of the presented one. Compared with
// the presented picture after each present, it shows what the list's skipping changed.
// False when it cannot be made (or mid-frame). It lasts until shut-down.
bool KitTestStartReference();
// The first pixel, row by row, where the presented picture and the reference differ, with
// both colours as 0x00RRGGBB; false when either cannot be read.
struct KitTestPixelDifference {
  bool found = false;
  int x = 0, y = 0;
  std::uint32_t presented = 0, reference = 0;
};
bool KitTestCompareWithReference(KitTestPixelDifference* difference);
// Writes a PNG fixture from 0xAARRGGBB pixels, row by row; false on failure.
bool KitTestWritePng(const char* path, int width, int height,
                     const std::vector<std::uint32_t>& argb);

// Rendered lines that the text cache holds now.
std::size_t KitTestCachedTextCount();

// A virtual game controller, seen by the kit as a real one (hot-plugged). Buttons and
// axes are numbered as SDL's game controller numbers them.
enum KitTestPadButton {
  kKitTestPadA,
  kKitTestPadB,
  kKitTestPadX,
  kKitTestPadY,
  kKitTestPadBack,
  kKitTestPadGuide,
  kKitTestPadStart,
  kKitTestPadLeftStick,
  kKitTestPadRightStick,
  kKitTestPadLeftShoulder,
  kKitTestPadRightShoulder,
  kKitTestPadDpadUp,
  kKitTestPadDpadDown,
  kKitTestPadDpadLeft,
  kKitTestPadDpadRight,
  kKitTestPadButtons
};
enum KitTestPadAxis {
  kKitTestPadLeftX,
  kKitTestPadLeftY,
  kKitTestPadRightX,
  kKitTestPadRightY,
  kKitTestPadTriggerLeft,
  kKitTestPadTriggerRight
};
bool KitTestAttachVirtualPad();  // after KitStartUp; false where SDL cannot make one
void KitTestSetVirtualPadButton(int button, bool down);  // seen from the next pump
void KitTestSetVirtualPadAxis(int axis, int value);      // -32768..32767
void KitTestDetachVirtualPad();

// Window state, for start-up tests.
bool KitTestIsFullscreen();
bool KitTestIsResizable();
void KitTestWindowSize(int* width, int* height);  // 0 x 0 without a window
std::string KitTestWindowCaption();
// The window sized as a player would drag it (seen by the next pump), and a pixel of what
// the last present showed in it, as 0x00RRGGBB.
void KitTestResizeWindow(int width, int height);
std::uint32_t KitTestReadWindowPixel(int x, int y);
