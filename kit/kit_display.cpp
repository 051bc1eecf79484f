// The X display under the game. Xlib's own handlers end the process through exit() from
// inside whatever call met the trouble; here every such end is an orderly one:
//   - The game window destroyed from outside (a window manager's kill, `xdotool
//     windowclose`) closes the window as its close button does, even while the game
//     stands still waiting for events: the frame loop ends and the kit shuts down.
//   - An X error (BadWindow, BadDrawable: the window went away under a drawing call) also
//     closes the window at the next pump.
//   - The display connection lost (the X server gone): nothing more can be shown or asked
//     of SDL, so the game ends at once with its helper processes, status 1.
// The handlers are set before SDL starts, through Xlib loaded at run time (the game does
// not link it, and without it nothing is done): SDL's X11 driver keeps the handler it
// finds and puts it back when it stops, and errors arrive late, at the next sync.
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "kit/kit_internal.h"

namespace {

constexpr int kDisplayLostStatus = 1;
constexpr const char* kXlib = "libX11.so.6";

std::atomic<bool> DisplayFailed{false};
Window GameWindow = 0;

int OnXError(Display* /*display*/, XErrorEvent* error) {
  if (!DisplayFailed.exchange(true)) {
    std::fprintf(stderr, "kit: X error %d on request %d; the window closes\n", error->error_code,
                 error->request_code);
  }
  return 0;
}

int OnDisplayLost(Display* /*display*/) {
  std::fputs("kit: the connection to the display was lost; the game ends\n", stderr);
  KitEndAtOnce(kDisplayLostStatus);
  return 0;  // not reached: Xlib would exit the process
}

// The window's destruction as a close; SDL's other window-system events are not wanted.
int FilterWindowSystemEvent(void* /*unused*/, SDL_Event* event) {
  if (event->type != SDL_SYSWMEVENT) return 1;
  const SDL_SysWMmsg* message = event->syswm.msg;
  if (message == nullptr || message->subsystem != SDL_SYSWM_X11) return 0;
  const XEvent& x = message->msg.x11.event;
  if (x.type != DestroyNotify || x.xdestroywindow.window != GameWindow) return 0;
  *event = SDL_Event{};
  event->type = SDL_QUIT;
  return 1;
}

}  // namespace

void KitCatchDisplayErrors() {
  static void* xlib = dlopen(kXlib, RTLD_LAZY);  // kept loaded with the handlers in it
  DisplayFailed = false;
  if (xlib == nullptr) return;
  using Set_Error = XErrorHandler (*)(XErrorHandler);
  using Set_Io_Error = XIOErrorHandler (*)(XIOErrorHandler);
  const auto setError = reinterpret_cast<Set_Error>(dlsym(xlib, "XSetErrorHandler"));
  const auto setIoError = reinterpret_cast<Set_Io_Error>(dlsym(xlib, "XSetIOErrorHandler"));
  if (setError != nullptr) setError(OnXError);
  if (setIoError != nullptr) setIoError(OnDisplayLost);
}

void KitWatchWindowDestroyed() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(KitCore.window, &info) != SDL_TRUE) return;
  GameWindow = info.info.x11.window;
  SDL_SetEventFilter(FilterWindowSystemEvent, nullptr);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool KitDisplayFailed() { return DisplayFailed.load(); }
