// Which renderer the window gets. A GPU's OpenGL driver makes SDL's accelerated renderer the
// fastest; but where OpenGL is only a rasteriser running on the CPU (Mesa's llvmpipe,
// softpipe or swrast: a virtual machine, a remote desktop, Xvfb, a laptop without its GL
// driver) the same drawing costs many times more than SDL's own software renderer, and the
// GL stack alone keeps 50 to 75 MB resident. There the kit takes the software renderer and
// has it write straight into the window's native framebuffer (SDL would otherwise back the
// window surface with OpenGL too).
//
// How it is found out, cheapest first:
//   ZOL_RENDERER=software or =accelerated decides outright; SDL_RENDER_DRIVER, if the user
//   set it, is left to SDL.
//   No GPU device (/dev/dri/renderD*, /dev/dri/card*, /dev/nvidia0): OpenGL can only be
//   software, so no probe is made.
//   Otherwise a probe, a helper process (kit_process.cpp), makes a hidden OpenGL window,
//   reads GL_RENDERER and exits, so the GL stack never stays loaded in the game. A probe
//   that cannot make a context means software; one that gives no answer in time leaves
//   the accelerated renderer to try.
// The probe is started before the start-up question is shown and its answer collected at
// start-up, so that the player's reading time hides its second or so (a GL stack that
// rasterises on the CPU is slow to load).
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "kit/kit_hooks.h"
#include "kit/kit_internal.h"

namespace {

constexpr int kProbeTimeoutMilliseconds = 3000;  // from the probe's start
constexpr unsigned kGlRenderer = 0x1F01;         // GL_RENDERER, for glGetString
constexpr const char* kNoContext = "no context";

constexpr const char* kSoftwareRasterisers[] = {"llvmpipe", "softpipe", "swrast",
                                                "software rasterizer", kNoContext};

bool HasGpuDevice() {
  namespace fs = std::filesystem;
  if (fs::exists("/dev/nvidia0")) return true;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/dev/dri", error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
  }
  return false;
}

// In the probe: the GL_RENDERER string, or kNoContext.
std::string ReadGlRenderer() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return kNoContext;
  SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (window == nullptr) return kNoContext;
  if (SDL_GL_CreateContext(window) == nullptr) return kNoContext;
  using Get_String = const unsigned char* (*)(unsigned);
  const auto getString = reinterpret_cast<Get_String>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
  return name != nullptr ? reinterpret_cast<const char*>(name) : kNoContext;
}

// The probe under way: started at most once before it is collected.
struct Renderer_Probe {
  Kit_Helper helper;
  std::chrono::steady_clock::time_point deadline;
};
Renderer_Probe Probe;

// What decides without a probe; kAsk when only a probe can tell.
enum Renderer_Choice { kSoftware, kAccelerated, kAsk };
Renderer_Choice ChoiceWithoutProbe() {
  if (KitHookHeadless()) return kSoftware;
  if (const char* wanted = std::getenv("ZOL_RENDERER")) {
    if (std::strcmp(wanted, "software") == 0) return kSoftware;
    if (std::strcmp(wanted, "accelerated") == 0) return kAccelerated;
  }
  if (std::getenv("SDL_RENDER_DRIVER") != nullptr) return kAccelerated;
  if (KitHookRendererProbe() == nullptr && !HasGpuDevice()) return kSoftware;
  return kAsk;
}

// The probe's answer, or "" when it gave none by its deadline; the probe is ended.
std::string CollectProbeAnswer() {
  std::string answer;
  if (Probe.helper.pid <= 0) return answer;  // it could not start
  char buffer[256];
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        Probe.deadline - std::chrono::steady_clock::now());
    pollfd ready = {Probe.helper.output, POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
    const ssize_t got = read(Probe.helper.output, buffer, sizeof buffer);
    if (got <= 0) break;
    answer.append(buffer, static_cast<size_t>(got));
  }
  KitEndHelper(&Probe.helper, true);  // gone already, unless it hung
  return answer;
}

bool NamesSoftwareRasteriser(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::any_of(
      std::begin(kSoftwareRasterisers), std::end(kSoftwareRasterisers),
      [&](const char* software) { return name.find(software) != std::string::npos; });
}

}  // namespace

int KitRunRendererProbe(int /*count*/, char** /*arguments*/) {
  std::fputs(ReadGlRenderer().c_str(), stdout);
  return 0;
}

void KitStartRendererProbe() {
  if (Probe.helper.pid > 0 || ChoiceWithoutProbe() != kAsk) return;
  Probe.deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kProbeTimeoutMilliseconds);
  KitStartHelper(KitHookRendererProbe(), kKitRendererProbeRole, {}, &Probe.helper);
}

bool KitWantsSoftwareRenderer() {
  const Renderer_Choice choice = ChoiceWithoutProbe();
  if (choice != kAsk) return choice == kSoftware;
  KitStartRendererProbe();  // unless the start-up question started it already
  return NamesSoftwareRasteriser(CollectProbeAnswer());
}
