// The window: settings, start-up and shut-down of the whole kit, and the message pump.
#include "kit/kit_window.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/kit_internal.h"

Kit_Core KitCore;

namespace {

constexpr int kGameIconId = 103;

// Settings that may be made before start-up and are applied by it.
struct Window_Settings {
  bool windowed = true;
  bool resizable = false;
  double scaleX = 1.0;
  double scaleY = 1.0;
  std::string caption;
  int iconId = 0;
};
Window_Settings Settings;

// What the window is doing, as the pump last saw it.
struct Window_State {
  bool closed = false;
  bool minimised = false;
  bool unfocused = false;
};
Window_State State;

// The kit's own window icon: a 32 x 32 four-pointed throwing star drawn by formula,
// steel grey with a dark rim and a hole in the middle, transparent around it.
SDL_Surface* MakeGameIcon() {
  constexpr int kSize = 32;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return nullptr;
  auto* pixels = static_cast<Uint32*>(icon->pixels);
  const int pitch = icon->pitch / 4;
  const double centre = (kSize - 1) / 2.0;
  constexpr Uint32 kClear = 0x00000000;
  constexpr Uint32 kBlade = 0xFFB8C0C8;
  constexpr Uint32 kRim = 0xFF30343A;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double dx = std::fabs(x - centre) / centre;
      const double dy = std::fabs(y - centre) / centre;
      // An astroid-like star: four long points along the axes.
      const double star = std::sqrt(dx) + std::sqrt(dy);
      const double radius = std::sqrt(dx * dx + dy * dy);
      Uint32 colour = kClear;
      if (star <= 1.0 && radius >= 0.14) colour = (star > 0.9 || radius < 0.22) ? kRim : kBlade;
      pixels[y * pitch + x] = colour;
    }
  }
  return icon;
}

void ApplyIcon() {
  if (KitCore.window == nullptr || Settings.iconId != kGameIconId) return;
  SDL_Surface* icon = MakeGameIcon();
  if (icon == nullptr) return;
  SDL_SetWindowIcon(KitCore.window, icon);
  SDL_FreeSurface(icon);
}

int ScaledSize(int size, double factor) {
  const long scaled = std::lround(size * factor);
  return scaled < 1 ? 1 : static_cast<int>(scaled);
}

void ApplyFullscreen() {
  if (KitCore.window == nullptr) return;
  SDL_SetWindowFullscreen(KitCore.window, Settings.windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(Settings.windowed ? SDL_ENABLE : SDL_DISABLE);
}

void HandleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      KitRepresentPicture();
      break;
    case SDL_WINDOWEVENT_CLOSE:
      State.closed = true;
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      State.minimised = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      State.minimised = false;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      State.unfocused = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      State.unfocused = false;
      break;
    default:
      break;
  }
}

void HandleEvent(const SDL_Event& event) {
  if (event.type == SDL_QUIT) {
    State.closed = true;
  } else if (event.type == SDL_WINDOWEVENT) {
    HandleWindowEvent(event.window);
  } else if (event.type == SDL_RENDER_TARGETS_RESET) {
    // The back buffer lost its picture (some accelerated renderers do on a mode change):
    // the next frame is drawn whole and shown.
    KitForgetLastFrame();
    KitRepresentPicture();
  } else {
    KitHandleInputEvent(event);
  }
}

void PollPendingEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

// Minimised or in the background, the game stands still: wait for events until the
// window is active again or closed. Focus is taken as lost only when SDL says so, so a
// window manager that never reports focus does not freeze the game. Meanwhile the window
// keeps showing the game: uncovered, resized or mapped again, it gets the last picture back
// (once for a burst of events, such as a resize and the expose that follows it).
void WaitWhileInactive() {
  bool waited = false;
  while (!State.closed && (State.minimised || State.unfocused)) {
    KitShowLostPicture();
    SDL_Event event;
    if (SDL_WaitEvent(&event)) HandleEvent(event);
    PollPendingEvents();
    waited = true;
  }
  if (waited) KitRestartPacing();
}

void ReportStartUpFailure(const char* what) {
  std::fprintf(stderr, "The game could not start: %s: %s\n", what, SDL_GetError());
}

void SetEnvironmentDefault(const char* name, const char* value) {
  if (std::getenv(name) == nullptr) setenv(name, value, 0);
}

SDL_Renderer* CreateRenderer(SDL_Window* window, bool software) {
  if (!software) {
    SDL_Renderer* accelerated =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (accelerated != nullptr) return accelerated;
  }
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
}

bool CreateWindowAndTarget(bool softwareRenderer) {
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (Settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (!Settings.windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  KitCore.window =
      SDL_CreateWindow(Settings.caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       ScaledSize(kKitScreenWidth, Settings.scaleX),
                       ScaledSize(kKitScreenHeight, Settings.scaleY), flags);
  if (KitCore.window == nullptr) {
    ReportStartUpFailure("no window");
    return false;
  }
  KitCore.renderer = CreateRenderer(KitCore.window, softwareRenderer);
  if (KitCore.renderer == nullptr) {
    ReportStartUpFailure("no renderer");
    return false;
  }
  KitCore.target = SDL_CreateTexture(KitCore.renderer, SDL_PIXELFORMAT_RGB888,
                                     SDL_TEXTUREACCESS_TARGET, kKitScreenWidth, kKitScreenHeight);
  if (KitCore.target == nullptr) {
    ReportStartUpFailure("no draw target");
    return false;
  }
  SDL_SetTextureBlendMode(KitCore.target, SDL_BLENDMODE_NONE);
  SDL_SetRenderTarget(KitCore.renderer, KitCore.target);
  SDL_SetRenderDrawColor(KitCore.renderer, 0, 0, 0, 255);
  SDL_RenderClear(KitCore.renderer);
  if (!Settings.windowed) SDL_ShowCursor(SDL_DISABLE);
  ApplyIcon();
  SDL_StopTextInput();  // the game reads keys, never text: keep input methods out of the way
  return true;
}

void DestroyWindowAndTarget() {
  if (KitCore.target != nullptr) SDL_DestroyTexture(KitCore.target);
  if (KitCore.renderer != nullptr) SDL_DestroyRenderer(KitCore.renderer);
  if (KitCore.window != nullptr) SDL_DestroyWindow(KitCore.window);
  KitCore.target = nullptr;
  KitCore.renderer = nullptr;
  KitCore.window = nullptr;
}

void ReleaseEverything() {
  KitHookShuttingDown();
  KitStopDrawCalls();  // an unpresented frame's calls name textures about to go
  KitStopText();
  KitStopAudio();
  KitStopDrawing();
  KitStopInput();
  KitStopFiles();
  DestroyWindowAndTarget();
  SDL_Quit();
  KitCore.started = false;
  State = Window_State{};
  KitResetFrame();
}

}  // namespace

int KitSetWindowed(int windowed) {
  Settings.windowed = windowed != 0;
  ApplyFullscreen();
  return 0;
}

int KitAllowWindowResize(int resizable, int /*fit: the picture is always letterboxed*/) {
  Settings.resizable = resizable != 0;
  if (KitCore.window != nullptr)
    SDL_SetWindowResizable(KitCore.window, Settings.resizable ? SDL_TRUE : SDL_FALSE);
  return 0;
}

int KitSetWindowScale(double x, double y) {
  if (!(x > 0)) return -1;
  Settings.scaleX = x;
  Settings.scaleY = y > 0 ? y : x;
  if (KitCore.window != nullptr) {
    SDL_SetWindowSize(KitCore.window, ScaledSize(kKitScreenWidth, Settings.scaleX),
                      ScaledSize(kKitScreenHeight, Settings.scaleY));
  }
  return 0;
}

int KitSetWindowCaption(const char* text) {
  Settings.caption = text != nullptr ? text : "";
  if (KitCore.window != nullptr) SDL_SetWindowTitle(KitCore.window, Settings.caption.c_str());
  return 0;
}

int KitSetWindowIcon(int resourceId) {
  if (resourceId != kGameIconId) return -1;
  Settings.iconId = resourceId;
  ApplyIcon();
  return 0;
}

int KitSetLogOutput(int /*enabled*/) { return 0; }  // the kit writes no log file either way

int KitStartUp() {
  if (KitCore.started) return 0;
  KitOpenPresentLog();
  if (KitHookHeadless()) {
    SetEnvironmentDefault("SDL_VIDEODRIVER", "dummy");
    SetEnvironmentDefault("SDL_AUDIODRIVER", "dummy");
  }
  if (!KitHookHeadless()) KitWatchSignals();  // before SDL, which would set its own handlers
  KitCheckDataFolder();
  // Before SDL starts: finding out may take a probe in a child process.
  const bool softwareRenderer = KitWantsSoftwareRenderer();
  if (softwareRenderer) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");  // linear scaling bleeds the key colour
  // The pump already stops the game while the window is in the background, and a window that
  // is never told it has focus (no window manager, headless) must still read its pad.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (!KitHookHeadless()) KitCatchDisplayErrors();
  if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    ReportStartUpFailure("SDL did not start");
    return -1;
  }
  KitCore.started = true;
  if (!CreateWindowAndTarget(softwareRenderer)) {
    ReleaseEverything();
    return -1;
  }
  if (!KitHookHeadless()) KitWatchWindowDestroyed();
  KitStartDrawing();
  KitStartInput();
  KitStartAudio();
  KitWatchFirstSound();
  KitStartText();
  KitSeedRandomAtStartUp();
  KitHookStartedUp();
  return 0;
}

int KitShutDown() {
  if (!KitCore.started) return -1;
  ReleaseEverything();
  return 0;
}

int KitPumpMessages() {
  if (!KitCore.started || State.closed) return -1;
  PollPendingEvents();
  if (KitDisplayFailed()) State.closed = true;
  if (!KitHookHeadless()) WaitWhileInactive();
  KitStartWaitingSounds();
  if (KitHookPumped()) State.closed = true;
  KitTakeKeyboardSnapshot();
  return State.closed ? -1 : 0;
}

// For the test hooks.
bool KitWindowIsFullscreen() {
  if (KitCore.window == nullptr) return !Settings.windowed;
  return (SDL_GetWindowFlags(KitCore.window) & SDL_WINDOW_FULLSCREEN) != 0;
}
const std::string& KitWindowCaption() { return Settings.caption; }
