// Input: the keyboard by DirectInput key code and the first game controller as a state word.
// Both are snapshots taken by KitPumpMessages; the test hooks add their keys and pad word.
// The events between two snapshots are watched too, so that a key or button pressed and
// released between two frames still reads down in the next frame, and up in the one after.
#include "kit/kit_input.h"

#include <algorithm>
#include <cstring>

#include "kit/kit_internal.h"

namespace {

int RealPadWordAtPump = 0;  // the real first pad's word as the last pump's frame reads it

// DirectInput key code -> SDL scancode, for every key of a full keyboard the game could name.
struct Key_Mapping {
  int keyCode;
  SDL_Scancode scancode;
};
constexpr Key_Mapping kKeyMappings[] = {
    {0x01, SDL_SCANCODE_ESCAPE},
    {0x02, SDL_SCANCODE_1},
    {0x03, SDL_SCANCODE_2},
    {0x04, SDL_SCANCODE_3},
    {0x05, SDL_SCANCODE_4},
    {0x06, SDL_SCANCODE_5},
    {0x07, SDL_SCANCODE_6},
    {0x08, SDL_SCANCODE_7},
    {0x09, SDL_SCANCODE_8},
    {0x0A, SDL_SCANCODE_9},
    {0x0B, SDL_SCANCODE_0},
    {0x0C, SDL_SCANCODE_MINUS},
    {0x0D, SDL_SCANCODE_EQUALS},
    {0x0E, SDL_SCANCODE_BACKSPACE},
    {0x0F, SDL_SCANCODE_TAB},
    {0x10, SDL_SCANCODE_Q},
    {0x11, SDL_SCANCODE_W},
    {0x12, SDL_SCANCODE_E},
    {0x13, SDL_SCANCODE_R},
    {0x14, SDL_SCANCODE_T},
    {0x15, SDL_SCANCODE_Y},
    {0x16, SDL_SCANCODE_U},
    {0x17, SDL_SCANCODE_I},
    {0x18, SDL_SCANCODE_O},
    {0x19, SDL_SCANCODE_P},
    {0x1A, SDL_SCANCODE_LEFTBRACKET},
    {0x1B, SDL_SCANCODE_RIGHTBRACKET},
    {0x1C, SDL_SCANCODE_RETURN},
    {0x1D, SDL_SCANCODE_LCTRL},
    {0x1E, SDL_SCANCODE_A},
    {0x1F, SDL_SCANCODE_S},
    {0x20, SDL_SCANCODE_D},
    {0x21, SDL_SCANCODE_F},
    {0x22, SDL_SCANCODE_G},
    {0x23, SDL_SCANCODE_H},
    {0x24, SDL_SCANCODE_J},
    {0x25, SDL_SCANCODE_K},
    {0x26, SDL_SCANCODE_L},
    {0x27, SDL_SCANCODE_SEMICOLON},
    {0x28, SDL_SCANCODE_APOSTROPHE},
    {0x29, SDL_SCANCODE_GRAVE},
    {0x2A, SDL_SCANCODE_LSHIFT},
    {0x2B, SDL_SCANCODE_BACKSLASH},
    {0x2C, SDL_SCANCODE_Z},
    {0x2D, SDL_SCANCODE_X},
    {0x2E, SDL_SCANCODE_C},
    {0x2F, SDL_SCANCODE_V},
    {0x30, SDL_SCANCODE_B},
    {0x31, SDL_SCANCODE_N},
    {0x32, SDL_SCANCODE_M},
    {0x33, SDL_SCANCODE_COMMA},
    {0x34, SDL_SCANCODE_PERIOD},
    {0x35, SDL_SCANCODE_SLASH},
    {0x36, SDL_SCANCODE_RSHIFT},
    {0x37, SDL_SCANCODE_KP_MULTIPLY},
    {0x38, SDL_SCANCODE_LALT},
    {0x39, SDL_SCANCODE_SPACE},
    {0x3A, SDL_SCANCODE_CAPSLOCK},
    {0x3B, SDL_SCANCODE_F1},
    {0x3C, SDL_SCANCODE_F2},
    {0x3D, SDL_SCANCODE_F3},
    {0x3E, SDL_SCANCODE_F4},
    {0x3F, SDL_SCANCODE_F5},
    {0x40, SDL_SCANCODE_F6},
    {0x41, SDL_SCANCODE_F7},
    {0x42, SDL_SCANCODE_F8},
    {0x43, SDL_SCANCODE_F9},
    {0x44, SDL_SCANCODE_F10},
    {0x45, SDL_SCANCODE_NUMLOCKCLEAR},
    {0x46, SDL_SCANCODE_SCROLLLOCK},
    {0x47, SDL_SCANCODE_KP_7},
    {0x48, SDL_SCANCODE_KP_8},
    {0x49, SDL_SCANCODE_KP_9},
    {0x4A, SDL_SCANCODE_KP_MINUS},
    {0x4B, SDL_SCANCODE_KP_4},
    {0x4C, SDL_SCANCODE_KP_5},
    {0x4D, SDL_SCANCODE_KP_6},
    {0x4E, SDL_SCANCODE_KP_PLUS},
    {0x4F, SDL_SCANCODE_KP_1},
    {0x50, SDL_SCANCODE_KP_2},
    {0x51, SDL_SCANCODE_KP_3},
    {0x52, SDL_SCANCODE_KP_0},
    {0x53, SDL_SCANCODE_KP_PERIOD},
    {0x57, SDL_SCANCODE_F11},
    {0x58, SDL_SCANCODE_F12},
    {0x9C, SDL_SCANCODE_KP_ENTER},
    {0x9D, SDL_SCANCODE_RCTRL},
    {0xB5, SDL_SCANCODE_KP_DIVIDE},
    {0xB7, SDL_SCANCODE_PRINTSCREEN},
    {0xB8, SDL_SCANCODE_RALT},
    {0xC5, SDL_SCANCODE_PAUSE},
    {0xC7, SDL_SCANCODE_HOME},
    {0xC8, SDL_SCANCODE_UP},
    {0xC9, SDL_SCANCODE_PAGEUP},
    {0xCB, SDL_SCANCODE_LEFT},
    {0xCD, SDL_SCANCODE_RIGHT},
    {0xCF, SDL_SCANCODE_END},
    {0xD0, SDL_SCANCODE_DOWN},
    {0xD1, SDL_SCANCODE_PAGEDOWN},
    {0xD2, SDL_SCANCODE_INSERT},
    {0xD3, SDL_SCANCODE_DELETE},
    {0xDB, SDL_SCANCODE_LGUI},
    {0xDC, SDL_SCANCODE_RGUI},
    {0xDD, SDL_SCANCODE_APPLICATION},
};

// The state word's buttons: bit 4 + k is pad button k + 1. The layout follows the usual
// numbering of DirectInput pads (four face buttons, shoulders, triggers, select/start,
// stick clicks), with the face buttons placed so that the game's own roles feel natural:
//
//   pad button  bit  controller (SDL, Xbox names)   game role
//   1           4    B (right face)                 X: wait a turn
//   2           5    X (left face)                  -
//   3           6    Y (top face)                   left Ctrl (read by no scene)
//   4           7    A (bottom face)                Z: start, confirm, jump
//   5           8    LB (left shoulder)             S: smaller squares
//   6           9    RB (right shoulder)            A: larger squares
//   7           10   left trigger (pulled half)     -
//   8           11   right trigger (pulled half)    C (read by no scene)
//   9           12   Back                           -
//   10          13   Start                          Esc binding (read by no scene)
//   11          14   left stick click               -
//   12          15   right stick click              -
//
// Directions: bit 0 down, 1 left, 2 right, 3 up, from the d-pad or the left stick.
struct Button_Mapping {
  SDL_GameControllerButton button;
  int bit;
};
constexpr Button_Mapping kButtonMappings[] = {
    {SDL_CONTROLLER_BUTTON_B, 4},
    {SDL_CONTROLLER_BUTTON_X, 5},
    {SDL_CONTROLLER_BUTTON_Y, 6},
    {SDL_CONTROLLER_BUTTON_A, 7},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 8},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 9},
    {SDL_CONTROLLER_BUTTON_BACK, 12},
    {SDL_CONTROLLER_BUTTON_START, 13},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, 14},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 15},
};
constexpr int kLeftTriggerBit = 10;
constexpr int kRightTriggerBit = 11;
constexpr int kDownBit = 0;
constexpr int kLeftBit = 1;
constexpr int kRightBit = 2;
constexpr int kUpBit = 3;
// Stick and trigger travel (of 32767) that counts as pressed: past the stick's rest wobble.
constexpr Sint16 kStickDeadZone = 16000;
constexpr Sint16 kTriggerThreshold = 16000;

SDL_Scancode ScancodeByKeyCode[kKitKeyCodes];  // SDL_SCANCODE_UNKNOWN where no key is mapped
int KeyCodeByScancode[SDL_NUM_SCANCODES];      // -1 where the scancode is no key of the table
bool KeyTableReady = false;
unsigned char RealKeys[kKitKeyCodes];  // the real keyboard as the last pump's frame reads it
SDL_GameController* Pad = nullptr;     // the first game controller, if any
bool PadSubsystemStarted = false;

// Changes that the events reported and no frame has shown yet, by key code and by bit of the
// pad's state word. Each change is shown for at least one frame, so a key pressed and
// released between two frames reads down in the next frame and up in the one after.
// A player who presses faster than the frames come waits at most two presses behind.
constexpr int kPadBits = 16;
constexpr int kMostChangesKept = 4;
int KeyChangesDue[kKitKeyCodes];
int PadChangesDue[kPadBits];
bool KeyDownByEvents[kKitKeyCodes];  // each key as its events describe it

// A controller's buttons and axes, as read from SDL or as its events describe them.
struct Pad_Controls {
  bool buttons[SDL_CONTROLLER_BUTTON_MAX];
  Sint16 axes[SDL_CONTROLLER_AXIS_MAX];
};

Pad_Controls PadByEvents;  // the first pad as its events describe it, one event at a time

void FillKeyTable() {
  if (KeyTableReady) return;
  std::fill(std::begin(ScancodeByKeyCode), std::end(ScancodeByKeyCode), SDL_SCANCODE_UNKNOWN);
  std::fill(std::begin(KeyCodeByScancode), std::end(KeyCodeByScancode), -1);
  for (const Key_Mapping& mapping : kKeyMappings) {
    ScancodeByKeyCode[mapping.keyCode] = mapping.scancode;
    KeyCodeByScancode[mapping.scancode] = mapping.keyCode;
  }
  KeyTableReady = true;
}

int Bit(int bit) { return 1 << bit; }

Pad_Controls ReadPadControls() {
  Pad_Controls controls{};
  for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
    controls.buttons[button] =
        SDL_GameControllerGetButton(Pad, static_cast<SDL_GameControllerButton>(button)) != 0;
  }
  for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis)
    controls.axes[axis] = SDL_GameControllerGetAxis(Pad, static_cast<SDL_GameControllerAxis>(axis));
  return controls;
}

int PadWord(const Pad_Controls& controls) {
  const bool* down = controls.buttons;
  const Sint16 stickX = controls.axes[SDL_CONTROLLER_AXIS_LEFTX];
  const Sint16 stickY = controls.axes[SDL_CONTROLLER_AXIS_LEFTY];
  int word = 0;
  if (down[SDL_CONTROLLER_BUTTON_DPAD_DOWN] || stickY > kStickDeadZone) word |= Bit(kDownBit);
  if (down[SDL_CONTROLLER_BUTTON_DPAD_LEFT] || stickX < -kStickDeadZone) word |= Bit(kLeftBit);
  if (down[SDL_CONTROLLER_BUTTON_DPAD_RIGHT] || stickX > kStickDeadZone) word |= Bit(kRightBit);
  if (down[SDL_CONTROLLER_BUTTON_DPAD_UP] || stickY < -kStickDeadZone) word |= Bit(kUpBit);
  for (const Button_Mapping& mapping : kButtonMappings) {
    if (down[mapping.button]) word |= Bit(mapping.bit);
  }
  if (controls.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] > kTriggerThreshold)
    word |= Bit(kLeftTriggerBit);
  if (controls.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] > kTriggerThreshold)
    word |= Bit(kRightTriggerBit);
  return word;
}

int RealPadWord() { return Pad != nullptr ? PadWord(ReadPadControls()) : 0; }

void OpenFirstPad() {
  if (Pad != nullptr || !PadSubsystemStarted) return;
  for (int index = 0; index < SDL_NumJoysticks(); ++index) {
    if (!SDL_IsGameController(index)) continue;
    Pad = SDL_GameControllerOpen(index);
    if (Pad == nullptr) continue;
    PadByEvents = ReadPadControls();
    return;
  }
}

void ClosePad() {
  if (Pad != nullptr) SDL_GameControllerClose(Pad);
  Pad = nullptr;
  PadByEvents = Pad_Controls{};
  std::fill(std::begin(PadChangesDue), std::end(PadChangesDue), 0);
}

// One more change due; beyond the most kept, a whole press (down and up) is dropped.
void NoteChange(int* changesDue) {
  ++*changesDue;
  if (*changesDue > kMostChangesKept) *changesDue -= 2;
}

// A key or pad bit as the frame reads it: the next change due, or else the state now.
bool FrameReading(bool previous, bool now, int* changesDue) {
  if (*changesDue == 0) return now;
  --*changesDue;
  return !previous;
}

bool IsFromPad(SDL_JoystickID which) {
  return Pad != nullptr && which == SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(Pad));
}

bool IsPadControlEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      return IsFromPad(event.cbutton.which);
    case SDL_CONTROLLERAXISMOTION:
      return IsFromPad(event.caxis.which);
    default:
      return false;
  }
}

// The pad's buttons, sticks and triggers as their events go by, for the presses between frames.
void WatchPadEvent(const SDL_Event& event) {
  const int before = PadWord(PadByEvents);
  if (event.type == SDL_CONTROLLERAXISMOTION) {
    if (event.caxis.axis < SDL_CONTROLLER_AXIS_MAX)
      PadByEvents.axes[event.caxis.axis] = event.caxis.value;
  } else if (event.cbutton.button < SDL_CONTROLLER_BUTTON_MAX) {
    PadByEvents.buttons[event.cbutton.button] = event.cbutton.state == SDL_PRESSED;
  }
  const int changed = before ^ PadWord(PadByEvents);
  for (int bit = 0; bit < kPadBits; ++bit) {
    if ((changed & Bit(bit)) != 0) NoteChange(&PadChangesDue[bit]);
  }
}

// The system's key repeats change nothing.
void WatchKeyEvent(const SDL_Event& event) {
  const SDL_Scancode scancode = event.key.keysym.scancode;
  if (static_cast<int>(scancode) < 0 || scancode >= SDL_NUM_SCANCODES) return;
  const int code = KeyCodeByScancode[scancode];
  if (code < 0) return;
  const bool down = event.type == SDL_KEYDOWN;
  if (event.key.repeat != 0 || down == KeyDownByEvents[code]) return;
  KeyDownByEvents[code] = down;
  NoteChange(&KeyChangesDue[code]);
}

void ForgetInput() {
  std::fill(std::begin(RealKeys), std::end(RealKeys), 0);
  std::fill(std::begin(KeyChangesDue), std::end(KeyChangesDue), 0);
  std::fill(std::begin(KeyDownByEvents), std::end(KeyDownByEvents), false);
  RealPadWordAtPump = 0;
  std::fill(std::begin(PadChangesDue), std::end(PadChangesDue), 0);
}

void TakeKeys() {
  int length = 0;
  const Uint8* keys = SDL_GetKeyboardState(&length);
  for (int code = 0; code < kKitKeyCodes; ++code) {
    const SDL_Scancode scancode = ScancodeByKeyCode[code];
    const bool now = scancode != SDL_SCANCODE_UNKNOWN && scancode < length && keys[scancode] != 0;
    RealKeys[code] = FrameReading(RealKeys[code] != 0, now, &KeyChangesDue[code]) ? 1 : 0;
  }
}

void TakePad() {
  const int now = RealPadWord();
  int reading = 0;
  for (int bit = 0; bit < kPadBits; ++bit) {
    const bool down = (now & Bit(bit)) != 0;
    if (FrameReading((RealPadWordAtPump & Bit(bit)) != 0, down, &PadChangesDue[bit]))
      reading |= Bit(bit);
  }
  RealPadWordAtPump = reading;
}

}  // namespace

void KitStartInput() {
  FillKeyTable();
  ForgetInput();
  // Without a joystick subsystem the game simply has no pad.
  PadSubsystemStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  OpenFirstPad();
}

void KitStopInput() {
  ClosePad();
  if (PadSubsystemStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  PadSubsystemStarted = false;
  ForgetInput();
}

// Hot-plug: the first controller that appears is used until it goes away.
void KitHandleInputEvent(const SDL_Event& event) {
  if (event.type == SDL_CONTROLLERDEVICEADDED) {
    OpenFirstPad();
  } else if (event.type == SDL_CONTROLLERDEVICEREMOVED && Pad != nullptr &&
             event.cdevice.which == SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(Pad))) {
    ClosePad();
    OpenFirstPad();
  } else if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
    WatchKeyEvent(event);
  } else if (IsPadControlEvent(event)) {
    WatchPadEvent(event);
  }
}

void KitTakeKeyboardSnapshot() {
  TakeKeys();
  TakePad();
}

int KitIsKeyDown(int keyCode) {
  if (keyCode < 0 || keyCode >= kKitKeyCodes) return 0;
  return RealKeys[keyCode] != 0 || KitHookKeyDown(keyCode) ? 1 : 0;
}

int KitReadKeyboard(unsigned char* buffer) {
  if (buffer == nullptr) return -1;
  for (int code = 0; code < kKitKeyCodes; ++code)
    buffer[code] = static_cast<unsigned char>(KitIsKeyDown(code));
  return 0;
}

int KitReadPad(int pad) {
  if (pad != 1) return 0;
  return RealPadWordAtPump | KitHookPadWord();
}
