// The floor of the real-window benchmark: a program that does nothing but show one static
// 640 x 480 picture in a window at 60 frames a second, with SDL's software renderer on the
// native framebuffer and a sleep to each frame's deadline. What the game costs beyond this is
// the game's own.
//   floor_window [PRESENT_LOG]
// Runs until its window is closed (or the process is ended); with PRESENT_LOG it writes the
// moment of every present there as the game does ("frame" and nanoseconds of the monotonic
// clock).
#include <SDL.h>

#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr long long kFrameNanoseconds = 1000000000LL / 60;

long long MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000000LL + now.tv_nsec;
}

void SleepUntil(long long deadline) {
  const timespec until = {static_cast<time_t>(deadline / 1000000000LL),
                          static_cast<long>(deadline % 1000000000LL)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {
  }
}

// A picture with something in every pixel: colour bands over a diagonal ramp.
SDL_Texture* MakePicture(SDL_Renderer* renderer) {
  std::vector<Uint32> pixels(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Uint32 ramp = static_cast<Uint32>((x + y) & 0xFF);
      pixels[y * kWidth + x] = (ramp << 16) | (static_cast<Uint32>(y * 255 / kHeight) << 8) |
                               static_cast<Uint32>(x * 255 / kWidth);
    }
  }
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                           SDL_TEXTUREACCESS_STATIC, kWidth, kHeight);
  if (texture != nullptr) SDL_UpdateTexture(texture, nullptr, pixels.data(), kWidth * 4);
  return texture;
}

}  // namespace

int main(int argc, char** argv) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "floor_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0);
  SDL_Renderer* renderer =
      window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  SDL_Texture* picture = renderer != nullptr ? MakePicture(renderer) : nullptr;
  if (picture == nullptr) {
    std::fprintf(stderr, "floor_window: %s\n", SDL_GetError());
    return 1;
  }
  std::FILE* log = argc > 1 ? std::fopen(argv[1], "w") : nullptr;
  long long deadline = MonotonicNanoseconds();
  for (bool running = true; running;) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) running = running && event.type != SDL_QUIT;
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, picture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    if (log != nullptr) {
      std::fprintf(log, "frame %lld\n", MonotonicNanoseconds());
      std::fflush(log);
    }
    deadline += kFrameNanoseconds;
    SleepUntil(deadline);
  }
  if (log != nullptr) std::fclose(log);
  SDL_Quit();
  return 0;
}
