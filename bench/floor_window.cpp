// The floor of the real-window benchmark: a program that does nothing but show one static
// 640 x 480 picture in a window at 60 frames a second, with SDL's software renderer on the
// native framebuffer and a sleep to each frame's deadline. What the game costs beyond this is
// the game's own.
//   floor_window [PRESENT_LOG [full | WIDTHxHEIGHT]]
// Runs until its window is closed (or the process is ended); with PRESENT_LOG it writes the
// moment of every present there as the game does ("frame" and nanoseconds of the monotonic
// clock). With "full" the window is full screen, with a size it is that large; either way the
// picture is scaled as the game scales it (as large as fits, keeping its aspect, centred,
// nearest pixel) and the whole window is cleared every frame.
//   floor_window --first-present PRESENT_LOG
// The floor of start-up: writes the moment of its launch ("start") to PRESENT_LOG, starts
// itself afresh (a new process image: SDL and the rest loaded again), presents the picture
// once, writes that moment ("frame") and exits.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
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

// The window asked for on the command line: 640 x 480 unless full screen or a size is named.
struct Window_Asked {
  bool fullScreen = false;
  int width = kWidth;
  int height = kHeight;
};

bool ReadWindowAsked(const char* text, Window_Asked* asked) {
  if (std::strcmp(text, "full") == 0) {
    asked->fullScreen = true;
    return true;
  }
  return std::sscanf(text, "%dx%d", &asked->width, &asked->height) == 2 && asked->width > 0 &&
         asked->height > 0;
}

// The largest 4:3 rectangle that fits the window, centred: where the game puts its picture.
SDL_Rect Letterboxed(SDL_Renderer* renderer) {
  int width = kWidth;
  int height = kHeight;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  const double scale =
      std::fmin(static_cast<double>(width) / kWidth, static_cast<double>(height) / kHeight);
  SDL_Rect picture;
  picture.w = std::max(1, static_cast<int>(std::lround(kWidth * scale)));
  picture.h = std::max(1, static_cast<int>(std::lround(kHeight * scale)));
  picture.x = (width - picture.w) / 2;
  picture.y = (height - picture.h) / 2;
  return picture;
}

// Launch to first present. The launch moment is taken before the program image is loaded
// again, so that loading and linking SDL count as they do for the game.
constexpr const char* kFirstPresentMode = "--first-present";
constexpr const char* kPresentOnceMode = "--present-once";

long long WriteMoment(const char* path, const char* mode, const char* what) {
  std::FILE* log = std::fopen(path, mode);
  if (log == nullptr) return -1;
  const long long now = MonotonicNanoseconds();
  std::fprintf(log, "%s %lld\n", what, now);
  std::fclose(log);
  return now;
}

int LaunchForFirstPresent(const char* log) {
  if (WriteMoment(log, "w", "start") < 0) {
    std::perror(log);
    return 1;
  }
  static const char kSelf[] = "/proc/self/exe";
  char* const arguments[] = {const_cast<char*>(kSelf), const_cast<char*>(kPresentOnceMode),
                             const_cast<char*>(log), nullptr};
  execv(kSelf, arguments);
  std::perror("floor_window: starting afresh");
  return 1;
}

int PresentOnce(const char* log) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window =
      SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0);
  SDL_Renderer* renderer =
      window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  SDL_Texture* picture = renderer != nullptr ? MakePicture(renderer) : nullptr;
  if (picture == nullptr) return 1;
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, picture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
  WriteMoment(log, "a", "frame");
  SDL_Quit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], kFirstPresentMode) == 0)
    return LaunchForFirstPresent(argv[2]);
  if (argc > 2 && std::strcmp(argv[1], kPresentOnceMode) == 0) return PresentOnce(argv[2]);
  Window_Asked asked;
  if (argc > 2 && !ReadWindowAsked(argv[2], &asked)) {
    std::fprintf(stderr, "floor_window: not \"full\" nor a size: %s\n", argv[2]);
    return 1;
  }
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "floor_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, asked.width,
                       asked.height, asked.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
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
    const SDL_Rect place = Letterboxed(renderer);
    SDL_RenderCopy(renderer, picture, nullptr, &place);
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
