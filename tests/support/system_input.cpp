/*
 * Builds SDL keyboard and game-controller events and pushes them onto SDL's event queue, so the
 * next pump handles them as if the system sent them. Controller events name the virtual joystick,
 * found by scanning device indices on each push. PlayKeySteps also sets the kit's test keyboard
 * state before each key event, so the held state and the events agree.
 */
#include "tests/support/system_input.h"

#include <SDL.h>

#include "kit/kit_test.h"

namespace {

// The virtual controller's instance, as its events name it; -1 when none is attached.
SDL_JoystickID VirtualPadInstance() {
  for (int index = 0; index < SDL_NumJoysticks(); ++index) {
    if (SDL_JoystickIsVirtual(index)) return SDL_JoystickGetDeviceInstanceID(index);
  }
  return -1;
}

}  // namespace

void PushKeyEvent(int scancode, bool down, bool repeat) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
  // The key code comes from the scancode through the current keyboard layout, so the event carries
  // both.
  event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
  SDL_PushEvent(&event);
}

void PushKeyTap(int scancode) {
  PushKeyEvent(scancode, true);
  PushKeyEvent(scancode, false);
}

void PlayKeySteps(int scancode, const std::string& steps) {
  for (char step : steps) {
    // A repeat leaves the keyboard state as it is; for "dru" the key goes down, repeats while
    // still down, then comes up.
    if (step != 'r') KitTestSetScancode(scancode, step == 'd');
    PushKeyEvent(scancode, step != 'u', step == 'r');
  }
}

void PushPadButtonEvent(int button, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  event.cbutton.which = VirtualPadInstance();
  event.cbutton.button = static_cast<Uint8>(button);
  event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&event);
}

void PushPadAxisEvent(int axis, int value) {
  SDL_Event event{};
  event.type = SDL_CONTROLLERAXISMOTION;
  event.caxis.which = VirtualPadInstance();
  event.caxis.axis = static_cast<Uint8>(axis);
  event.caxis.value = static_cast<Sint16>(value);
  SDL_PushEvent(&event);
}
