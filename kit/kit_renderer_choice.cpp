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
//   Otherwise a child process makes a hidden OpenGL window, reads GL_RENDERER and exits,
//   so the GL stack never stays loaded in the game. A probe that cannot make a context
//   means software; one that fails to answer in time leaves the accelerated renderer to try.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "kit/kit_hooks.h"
#include "kit/kit_internal.h"

namespace {

constexpr int kProbeTimeoutMilliseconds = 3000;
constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER, for glGetString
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

// In the child: the GL_RENDERER string, or kNoContext.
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

// The GL_RENDERER string from a child process, or "" when it gave no answer in time.
std::string ProbeGlRenderer() {
  int channel[2];
  if (pipe(channel) != 0) return "";
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    const std::string name = ReadGlRenderer();
    const ssize_t written = write(channel[1], name.data(), name.size());
    _exit(written == static_cast<ssize_t>(name.size()) ? 0 : 1);
  }
  close(channel[1]);
  std::string answer;
  if (child > 0) {
    pollfd ready = {channel[0], POLLIN, 0};
    char buffer[256];
    while (poll(&ready, 1, kProbeTimeoutMilliseconds) > 0) {
      const ssize_t got = read(channel[0], buffer, sizeof buffer);
      if (got <= 0) break;
      answer.append(buffer, static_cast<size_t>(got));
    }
    kill(child, SIGKILL);  // gone already, unless it hung
    waitpid(child, nullptr, 0);
  }
  close(channel[0]);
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

bool KitWantsSoftwareRenderer() {
  if (KitHookHeadless()) return true;
  if (const char* wanted = std::getenv("ZOL_RENDERER")) {
    if (std::strcmp(wanted, "software") == 0) return true;
    if (std::strcmp(wanted, "accelerated") == 0) return false;
  }
  if (std::getenv("SDL_RENDER_DRIVER") != nullptr) return false;
  if (!HasGpuDevice()) return true;
  return NamesSoftwareRasteriser(ProbeGlRenderer());
}
