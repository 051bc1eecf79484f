// Test hooks: headless running, scripted input, answered message boxes, the sound log,
// the debug text and the back buffer's pixels. Compiled into the kit, called only by tests.
#include <SDL_image.h>

#include <cstdlib>
#include <map>

#include "kit/kit_input.h"
#include "kit/kit_internal.h"
#include "kit/kit_test.h"

Kit_Test_State KitTestState;

namespace {

// One scripted change of input, applied by the first pump after `frame` presents.
struct Script_Step {
  enum Kind { kKey, kPad, kClose } kind;
  int keyCode;
  bool down;
  int padWord;
};
std::multimap<int, Script_Step> Script;  // by frame; steps of one frame keep their order

std::vector<std::string> MessageBoxLog;
std::vector<KitTestSoundEvent> SoundLog;

SDL_Joystick* VirtualPad = nullptr;
int VirtualPadIndex = -1;

bool ValidKeyCode(int keyCode) { return keyCode >= 0 && keyCode < kKitKeyCodes; }

}  // namespace

// ---- used by the other kit files ----

bool KitApplyScriptedInput(int presentedFrames) {
  bool close = false;
  while (!Script.empty() && Script.begin()->first <= presentedFrames) {
    const Script_Step& step = Script.begin()->second;
    if (step.kind == Script_Step::kKey) KitInputState.testKeys[step.keyCode] = step.down;
    if (step.kind == Script_Step::kPad) KitInputState.testPadWord = step.padWord;
    if (step.kind == Script_Step::kClose) close = true;
    Script.erase(Script.begin());
  }
  return close;
}

void KitStopTestHooks() {
  Script.clear();
  KitTestDetachVirtualPad();
}

void KitRecordMessageBox(const char* text) { MessageBoxLog.emplace_back(text); }

// Every sound call is logged, refused ones too, with the handle as the game passed it
// (a failed load logs handle -1).
void KitLogSound(KitTestSoundEvent::Kind kind, int handle, int arg, int fromStart,
                 const char* path) {
  SoundLog.push_back({kind, handle, arg, fromStart, path != nullptr ? path : ""});
}

// ---- kit_test.h ----

void KitTestEnableHeadless(bool on) { KitTestState.headless = on; }

void KitTestSetRandomSeed(std::uint32_t seed) { KitSetTestRandomSeed(seed); }

void KitTestSetKey(int keyCode, bool down) {
  if (ValidKeyCode(keyCode)) KitInputState.testKeys[keyCode] = down;
}

void KitTestReleaseAllKeys() {
  for (bool& key : KitInputState.testKeys) key = false;
}

void KitTestSetPadWord(int word) { KitInputState.testPadWord = word; }

void KitTestScriptKey(int frame, int keyCode, bool down) {
  if (ValidKeyCode(keyCode))
    Script.emplace(frame, Script_Step{Script_Step::kKey, keyCode, down, 0});
}

void KitTestScriptPad(int frame, int word) {
  Script.emplace(frame, Script_Step{Script_Step::kPad, 0, false, word});
}

void KitTestScriptClose(int frame) {
  Script.emplace(frame, Script_Step{Script_Step::kClose, 0, false, 0});
}

int KitTestPresentedFrames() { return KitTestState.presentedFrames; }

void KitTestSetMessageBoxAnswer(int answer) { KitTestState.messageBoxAnswer = answer; }

const std::vector<std::string>& KitTestMessageBoxLog() { return MessageBoxLog; }

void KitTestClearMessageBoxLog() { MessageBoxLog.clear(); }

const std::vector<KitTestSoundEvent>& KitTestSoundLog() { return SoundLog; }

void KitTestClearSoundLog() { SoundLog.clear(); }

std::string KitTestSoundPath(int handle) { return KitSoundPath(handle); }

int KitTestMixerVolume(int volume) { return KitSoundMixerVolume(volume); }

int KitTestSoundChannelCount() { return KitSoundChannelCount(); }

std::string KitTestPendingDebugText() { return KitPendingDebugText(); }

std::string KitTestShownDebugText() { return KitShownDebugText(); }

std::uint32_t KitTestReadPixel(int x, int y) {
  if (!KitCore.started || x < 0 || y < 0 || x >= kKitScreenWidth || y >= kKitScreenHeight) return 0;
  const SDL_Rect pixel = {x, y, 1, 1};
  Uint32 value = 0;
  if (SDL_RenderReadPixels(KitCore.renderer, &pixel, SDL_PIXELFORMAT_RGB888, &value, 4) != 0)
    return 0;
  return value & 0x00FFFFFF;
}

bool KitTestSaveFramePng(const char* path) {
  if (!KitCore.started || path == nullptr) return false;
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, kKitScreenWidth, kKitScreenHeight, 32,
                                                      SDL_PIXELFORMAT_RGB888);
  if (frame == nullptr) return false;
  const bool saved = SDL_RenderReadPixels(KitCore.renderer, nullptr, SDL_PIXELFORMAT_RGB888,
                                          frame->pixels, frame->pitch) == 0 &&
                     IMG_SavePNG(frame, path) == 0;
  SDL_FreeSurface(frame);
  return saved;
}

bool KitTestWritePng(const char* path, int width, int height,
                     const std::vector<std::uint32_t>& argb) {
  if (path == nullptr || width <= 0 || height <= 0 ||
      argb.size() != static_cast<size_t>(width) * height)
    return false;
  SDL_Surface* image =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (image == nullptr) return false;
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(image->pixels) + y * image->pitch);
    for (int x = 0; x < width; ++x) row[x] = argb[static_cast<size_t>(y) * width + x];
  }
  const bool saved = IMG_SavePNG(image, path) == 0;
  SDL_FreeSurface(image);
  return saved;
}

bool KitTestIsFullscreen() { return KitWindowIsFullscreen(); }

std::string KitTestWindowCaption() { return KitWindowCaption(); }

size_t KitTestCachedTextCount() { return KitCachedTextCount(); }

bool KitTestAttachVirtualPad() {
  if (!KitCore.started || VirtualPad != nullptr) return VirtualPad != nullptr;
  VirtualPadIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                              SDL_CONTROLLER_AXIS_MAX, kKitTestPadButtons, 0);
  if (VirtualPadIndex < 0) return false;
  VirtualPad = SDL_JoystickOpen(VirtualPadIndex);
  if (VirtualPad == nullptr) {
    SDL_JoystickDetachVirtual(VirtualPadIndex);
    VirtualPadIndex = -1;
    return false;
  }
  return true;
}

void KitTestDetachVirtualPad() {
  if (VirtualPad == nullptr) return;
  SDL_JoystickClose(VirtualPad);
  SDL_JoystickDetachVirtual(VirtualPadIndex);
  VirtualPad = nullptr;
  VirtualPadIndex = -1;
}

void KitTestSetVirtualPadButton(int button, bool down) {
  if (VirtualPad != nullptr) SDL_JoystickSetVirtualButton(VirtualPad, button, down ? 1 : 0);
}

void KitTestSetVirtualPadAxis(int axis, int value) {
  if (VirtualPad != nullptr)
    SDL_JoystickSetVirtualAxis(VirtualPad, axis, static_cast<Sint16>(value));
}
