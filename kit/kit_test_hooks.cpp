// The test side of the kit's seam (kit/kit_hooks.h), steered through kit/kit_test.h:
// headless running, scripted input, answered message boxes, the sound log, the debug text
// and the back buffer's pixels. Linked only into test programs, benchmarks, fuzz targets
// and tools (the `kit_test` library); the shipped game links kit_hooks_none.cpp instead.
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

#include "kit/kit_hooks.h"
#include "kit/kit_input.h"
#include "kit/kit_internal.h"
#include "kit/kit_message.h"
#include "kit/kit_test.h"

namespace {

bool Headless = false;
// This is the answer every box gets until a test sets another one. It is not reset at shut-down.
int MessageBoxAnswer = kKitIdNo;
// KitHookStartedUp resets this and each present counts it up. Scripted steps fall due by comparing
// their frame with it.
int PresentedFrames = 0;
// Nothing here clears this once it is set, so every later start-up of the process takes FixedSeed.
bool FixedSeedSet = false;
std::uint32_t FixedSeed = 0;

// Input that the tests add to the real keyboard and pad.
bool TestKeys[kKitKeyCodes] = {};
// The last writer wins, whether that is KitTestSetPadWord or a scripted pad step.
int TestPadWord = 0;

// One scripted change of input, applied by the first pump after `frame` presents.
struct Script_Step {
  // The kind picks the fields that count: keyCode and down for kKey, padWord for kPad, and none
  // for kClose.
  enum Kind { kKey, kPad, kClose } kind;
  int keyCode;
  bool down;
  int padWord;
};
// std::multimap places each new step after the equal keys already there, which keeps script order
// within a frame.
std::multimap<int, Script_Step> Script;  // by frame; steps of one frame keep their order

std::vector<std::string> MessageBoxLog;
// An empty string stands for nullptr, so "" and nullptr both select the game's own probe.
std::string RendererProbe;
std::vector<KitTestSoundEvent> SoundLog;

// These two are set together on attach and reset together on detach or failure.
SDL_Joystick* VirtualPad = nullptr;
int VirtualPadIndex = -1;

bool ValidKeyCode(int keyCode) { return keyCode >= 0 && keyCode < kKitKeyCodes; }

// This clears the pad word too but leaves SDL's keyboard array alone. KitTestReleaseAllKeys does
// the opposite on both counts.
void ReleaseTestInput() {
  for (bool& key : TestKeys) key = false;
  TestPadWord = 0;
}

// SDL's keyboard state is the array it hands out, which its key events write and the kit's
// snapshot reads; SDL keeps it across restarts.
Uint8* SdlKeyboardState(int* count) { return const_cast<Uint8*>(SDL_GetKeyboardState(count)); }

// Pictures of the target's size that the hooks draw into: the frame so far, for reading it
// mid-frame, and the reference that the differential test compares the presents with.
SDL_Texture* FrameSoFar = nullptr;
SDL_Texture* Reference = nullptr;

// The picture is made once and then reused. On failure *picture stays nullptr, so the next call
// tries again.
bool MakePicture(SDL_Texture** picture) {
  if (*picture == nullptr) {
    *picture = SDL_CreateTexture(KitCore.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                 kKitScreenWidth, kKitScreenHeight);
  }
  return *picture != nullptr;
}

void DestroyPictures() {
  // Drawing onto Reference is switched off before it is destroyed, so no later draw call reaches a
  // freed texture.
  KitDrawAlsoOnto(nullptr);
  for (SDL_Texture** picture : {&FrameSoFar, &Reference}) {
    if (*picture != nullptr) SDL_DestroyTexture(*picture);
    *picture = nullptr;
  }
}

// x = 640 or y = 480 already lies off the 640 x 480 picture.
bool OnPicture(int x, int y) {
  return x >= 0 && y >= 0 && x < kKitScreenWidth && y < kKitScreenHeight;
}

// Pixels of a picture texture (nullptr: the window) in the format asked; false when SDL
// cannot read them.
bool ReadPixelsOf(SDL_Texture* picture, const SDL_Rect* area, Uint32 format, void* pixels,
                  int pitch) {
  SDL_SetRenderTarget(KitCore.renderer, picture);
  const bool read = SDL_RenderReadPixels(KitCore.renderer, area, format, pixels, pitch) == 0;
  // The kit's target is restored whether or not the read worked. Otherwise the next draw calls
  // would land in the picture that was read.
  SDL_SetRenderTarget(KitCore.renderer, KitCore.target);
  return read;
}

// One pixel as 0x00RRGGBB; kKitTestNoPixel when it cannot be read.
std::uint32_t ReadPixelOf(SDL_Texture* picture, int x, int y) {
  const SDL_Rect pixel = {x, y, 1, 1};
  Uint32 value = 0;
  // The pitch is 4 because the row holds one 32-bit pixel.
  if (!ReadPixelsOf(picture, &pixel, SDL_PIXELFORMAT_RGB888, &value, 4)) return kKitTestNoPixel;
  // Masking the top byte means a read pixel can never equal kKitTestNoPixel, which has 0xFF there.
  return value & 0x00FFFFFF;
}

// The whole picture with every alpha byte set, so that equal pictures have equal words.
bool ReadWholePicture(SDL_Texture* picture, std::vector<Uint32>* pixels) {
  // 640 x 480 gives 307200 words, with a pitch of 2560 bytes. The size_t cast makes the product in
  // size_t.
  pixels->resize(static_cast<size_t>(kKitScreenWidth) * kKitScreenHeight);
  return ReadPixelsOf(picture, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->data(),
                      kKitScreenWidth * 4);
}

}  // namespace

// ---- kit_hooks.h ----

bool KitHookHeadless() { return Headless; }

bool KitHookFixedSeed(std::uint32_t* seed) {
  // *seed is left untouched when no seed is set.
  if (FixedSeedSet) *seed = FixedSeed;
  return FixedSeedSet;
}

// Script frames count from this start-up. Steps scripted before it are not cleared and become due
// against the new count.
void KitHookStartedUp() { PresentedFrames = 0; }

// Steps not yet due are dropped. The message log, sound log, seed, headless flag and box answer
// survive into the next start-up.
void KitHookShuttingDown() {
  Script.clear();
  DestroyPictures();
  KitTestDetachVirtualPad();
  ReleaseTestInput();
}

void KitHookFramePresented() { ++PresentedFrames; }

// Scripted keys and pad words due by now take effect; true when a scripted close is due.
bool KitHookPumped() {
  bool close = false;
  // Every step with a frame at or below the count is applied in one pump, in frame order and then
  // script order. For example, with key steps at frames 1 and 2 and a count of 3, both apply and
  // the frame-2 step decides the key. A close does not stop the loop.
  while (!Script.empty() && Script.begin()->first <= PresentedFrames) {
    const Script_Step& step = Script.begin()->second;
    // keyCode was checked when the step was scripted.
    if (step.kind == Script_Step::kKey) TestKeys[step.keyCode] = step.down;
    if (step.kind == Script_Step::kPad) TestPadWord = step.padWord;
    if (step.kind == Script_Step::kClose) close = true;
    Script.erase(Script.begin());
  }
  return close;
}

// There is no range check here, so the caller must pass 0..kKitKeyCodes-1.
bool KitHookKeyDown(int keyCode) { return TestKeys[keyCode]; }

int KitHookPadWord() { return TestPadWord; }

const char* KitHookRendererProbe() {
  return RendererProbe.empty() ? nullptr : RendererProbe.c_str();
}

int KitHookMessageBoxAnswer(const char* text) {
  // text must not be null, because it is copied into a std::string.
  MessageBoxLog.emplace_back(text);
  return MessageBoxAnswer;
}

// The cast in KitHookSoundCall depends on these four values matching one for one.
static_assert(static_cast<int>(kKitSoundLoad) == KitTestSoundEvent::kLoad &&
                  static_cast<int>(kKitSoundPlay) == KitTestSoundEvent::kPlay &&
                  static_cast<int>(kKitSoundStop) == KitTestSoundEvent::kStop &&
                  static_cast<int>(kKitSoundVolume) == KitTestSoundEvent::kVolume,
              "the sound log names the kit's calls one for one");

void KitHookSoundCall(Kit_Sound_Call call, int handle, int arg, int fromStart, const char* path) {
  // A null path is logged as "".
  SoundLog.push_back({static_cast<KitTestSoundEvent::Kind>(call), handle, arg, fromStart,
                      path != nullptr ? path : ""});
}

// ---- kit_test.h ----

void KitTestEnableHeadless(bool on) { Headless = on; }

void KitTestSetRandomSeed(std::uint32_t seed) {
  FixedSeedSet = true;
  FixedSeed = seed;
  // The generator is reseeded now. FixedSeedSet also makes KitHookFixedSeed hand the seed to each
  // later start-up.
  KitSeedRandom(seed);
}

void KitTestSetKey(int keyCode, bool down) {
  // Codes outside 0..kKitKeyCodes-1 are ignored without notice.
  if (ValidKeyCode(keyCode)) TestKeys[keyCode] = down;
}

void KitTestReleaseAllKeys() {
  for (bool& key : TestKeys) key = false;
  int count = 0;
  Uint8* keys = SdlKeyboardState(&count);
  // This zeroes SDL's whole array, real presses included. The test pad word is not touched.
  std::fill(keys, keys + count, Uint8{0});
}

void KitTestSetScancode(int scancode, bool down) {
  int count = 0;
  Uint8* keys = SdlKeyboardState(&count);
  // This writes straight into SDL's array, which the kit's snapshot reads. Scancode 0
  // (SDL_SCANCODE_UNKNOWN) and codes beyond the array are ignored.
  if (scancode > SDL_SCANCODE_UNKNOWN && scancode < count) keys[scancode] = down ? 1 : 0;
}

void KitTestSetPadWord(int word) { TestPadWord = word; }

void KitTestScriptKey(int frame, int keyCode, bool down) {
  // An invalid key code adds no step at all.
  if (ValidKeyCode(keyCode))
    Script.emplace(frame, Script_Step{Script_Step::kKey, keyCode, down, 0});
}

void KitTestScriptPad(int frame, int word) {
  Script.emplace(frame, Script_Step{Script_Step::kPad, 0, false, word});
}

void KitTestScriptClose(int frame) {
  Script.emplace(frame, Script_Step{Script_Step::kClose, 0, false, 0});
}

int KitTestPresentedFrames() { return PresentedFrames; }

void KitTestSetRendererProbe(const char* program) {
  RendererProbe = program != nullptr ? program : "";
}

void KitTestStartRendererProbe() { KitStartRendererProbe(); }

bool KitTestWantsSoftwareRenderer() { return KitWantsSoftwareRenderer(); }

void KitTestSetMessageBoxAnswer(int answer) { MessageBoxAnswer = answer; }

const std::vector<std::string>& KitTestMessageBoxLog() { return MessageBoxLog; }

void KitTestClearMessageBoxLog() { MessageBoxLog.clear(); }

const std::vector<KitTestSoundEvent>& KitTestSoundLog() { return SoundLog; }

void KitTestClearSoundLog() { SoundLog.clear(); }

std::string KitTestSoundPath(int handle) { return KitSoundPath(handle); }

int KitTestMixerVolume(int volume) { return KitSoundMixerVolume(volume); }

int KitTestSoundChannelCount() { return KitSoundChannelCount(); }

int KitTestSoundCopiesPlaying(int handle) { return KitSoundCopiesPlaying(handle); }

bool KitTestSoundDecoded(int handle) { return KitSoundDecoded(handle); }

std::vector<std::int16_t> KitTestSoundSamples(int handle) { return KitSoundSamples(handle); }

std::string KitTestPendingDebugText() { return KitPendingDebugText(); }

std::string KitTestShownDebugText() { return KitShownDebugText(); }

void KitTestForgetLastFrame() { KitForgetLastFrame(); }

std::uint32_t KitTestReadPixel(int x, int y) {
  // The 0 checks come first, so an off-picture read before start-up gives 0 and never
  // kKitTestNoPixel.
  if (!KitCore.started || !OnPicture(x, y)) return 0;
  if (!KitTargetHoldsPresentedPicture()) return kKitTestNoPixel;
  return ReadPixelOf(KitCore.target, x, y);
}

std::uint32_t KitTestReadPixelMidFrame(int x, int y) {
  if (!KitCore.started || !OnPicture(x, y)) return 0;
  if (!MakePicture(&FrameSoFar)) return kKitTestNoPixel;
  // This draws the calls queued so far onto FrameSoFar, leaving the queue for the next present.
  KitDrawFrameSoFarOnto(FrameSoFar);
  return ReadPixelOf(FrameSoFar, x, y);
}

bool KitTestSaveFramePng(const char* path) {
  if (!KitCore.started || path == nullptr || !KitTargetHoldsPresentedPicture()) return false;
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, kKitScreenWidth, kKitScreenHeight, 32,
                                                      SDL_PIXELFORMAT_RGB888);
  if (frame == nullptr) return false;
  // Because of &&, no PNG is written when the read fails. The surface is freed in both cases.
  const bool saved =
      ReadPixelsOf(KitCore.target, nullptr, SDL_PIXELFORMAT_RGB888, frame->pixels, frame->pitch) &&
      IMG_SavePNG(frame, path) == 0;
  SDL_FreeSurface(frame);
  return saved;
}

bool KitTestStartReference() {
  // The reference needs a presented picture to start from. A second call reuses the existing
  // Reference texture.
  if (!KitCore.started || !KitTargetHoldsPresentedPicture() || !MakePicture(&Reference))
    return false;
  KitDrawAlsoOnto(Reference);
  return true;
}

bool KitTestCompareWithReference(KitTestPixelDifference* difference) {
  // These keep their 307200-word capacity between calls, so repeated comparisons do not
  // reallocate.
  static std::vector<Uint32> presented;
  static std::vector<Uint32> drawnInFull;
  *difference = KitTestPixelDifference{};
  if (!KitCore.started || Reference == nullptr || !KitTargetHoldsPresentedPicture() ||
      !ReadWholePicture(KitCore.target, &presented) || !ReadWholePicture(Reference, &drawnInFull))
    return false;
  if (presented == drawnInFull) return true;
  const auto differs = std::mismatch(presented.begin(), presented.end(), drawnInFull.begin());
  // The word index turns into a position: at = 1285 gives x = 1285 % 640 = 5 and y = 1285 / 640 =
  // 2.
  const int at = static_cast<int>(differs.first - presented.begin());
  *difference = {true, at % kKitScreenWidth, at / kKitScreenWidth, *differs.first & 0x00FFFFFF,
                 *differs.second & 0x00FFFFFF};
  return true;
}

bool KitTestWritePng(const char* path, int width, int height,
                     const std::vector<std::uint32_t>& argb) {
  // The vector must hold exactly width * height words, so 3 x 2 needs 6.
  if (path == nullptr || width <= 0 || height <= 0 ||
      argb.size() != static_cast<size_t>(width) * height)
    return false;
  SDL_Surface* image =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (image == nullptr) return false;
  for (int y = 0; y < height; ++y) {
    // Rows are addressed by SDL's pitch, which may be wider than width * 4 bytes.
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(image->pixels) + y * image->pitch);
    for (int x = 0; x < width; ++x) row[x] = argb[static_cast<size_t>(y) * width + x];
  }
  const bool saved = IMG_SavePNG(image, path) == 0;
  SDL_FreeSurface(image);
  return saved;
}

bool KitTestIsFullscreen() { return KitWindowIsFullscreen(); }

bool KitTestIsResizable() {
  return KitCore.window != nullptr &&
         (SDL_GetWindowFlags(KitCore.window) & SDL_WINDOW_RESIZABLE) != 0;
}

std::string KitTestWindowCaption() { return KitWindowCaption(); }

void KitTestWindowSize(int* width, int* height) {
  *width = 0;
  *height = 0;
  if (KitCore.window != nullptr) SDL_GetWindowSize(KitCore.window, width, height);
}

void KitTestResizeWindow(int width, int height) {
  if (KitCore.window != nullptr) SDL_SetWindowSize(KitCore.window, width, height);
}

std::uint32_t KitTestReadWindowPixel(int x, int y) {
  if (!KitCore.started) return 0;
  // A nullptr picture reads the window. An unreadable pixel is reported as 0, not as
  // kKitTestNoPixel.
  const std::uint32_t pixel = ReadPixelOf(nullptr, x, y);
  return pixel == kKitTestNoPixel ? 0 : pixel;
}

size_t KitTestCachedTextCount() { return KitCachedTextCount(); }

bool KitTestAttachVirtualPad() {
  // This answers true without a second attach when a pad is already attached, and false before
  // start-up.
  if (!KitCore.started || VirtualPad != nullptr) return VirtualPad != nullptr;
  VirtualPadIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                              SDL_CONTROLLER_AXIS_MAX, kKitTestPadButtons, 0);
  if (VirtualPadIndex < 0) return false;
  VirtualPad = SDL_JoystickOpen(VirtualPadIndex);
  if (VirtualPad == nullptr) {
    // The virtual device is detached again when it cannot be opened, so no unopened pad is left
    // attached.
    SDL_JoystickDetachVirtual(VirtualPadIndex);
    VirtualPadIndex = -1;
    return false;
  }
  return true;
}

void KitTestDetachVirtualPad() {
  if (VirtualPad == nullptr) return;
  // The joystick is closed before its virtual device is detached.
  SDL_JoystickClose(VirtualPad);
  SDL_JoystickDetachVirtual(VirtualPadIndex);
  VirtualPad = nullptr;
  VirtualPadIndex = -1;
}

void KitTestSetVirtualPadButton(int button, bool down) {
  if (VirtualPad != nullptr) SDL_JoystickSetVirtualButton(VirtualPad, button, down ? 1 : 0);
}

void KitTestSetVirtualPadAxis(int axis, int value) {
  // The cast to Sint16 wraps any value outside -32768..32767.
  if (VirtualPad != nullptr)
    SDL_JoystickSetVirtualAxis(VirtualPad, axis, static_cast<Sint16>(value));
}
