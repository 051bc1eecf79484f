// The frame: clearing the back buffer, presenting it letterboxed into the window with the
// debug text over it, and pacing at 60 frames a second.
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "kit/kit_internal.h"
#include "kit/kit_window.h"

namespace {

constexpr long long kNanosecondsPerSecond = 1000000000LL;
constexpr long long kFramesPerSecond = 60;
constexpr long long kFrameNanoseconds = kNanosecondsPerSecond / kFramesPerSecond;
// Further behind than this, pacing starts afresh instead of rushing to catch up.
constexpr long long kBehindBeforeResync = 3 * kFrameNanoseconds;

// Frame pacing on the monotonic clock: deadline k is epoch + k frames.
struct Pacing_State {
  bool running = false;
  long long epoch = 0;
  long long framesSinceEpoch = 0;
};
Pacing_State Pacing;

std::string PendingDebugText;
std::string ShownDebugText;

SDL_Colour ClearColour = {0, 0, 0, 255};

// The window lost what it showed (uncovered, resized, shown again): present even an
// unchanged picture.
bool PictureLost = true;
// The window size the bars were last cleared for; none yet.
SDL_Point BarsWindowSize = {0, 0};

long long MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * kNanosecondsPerSecond + now.tv_nsec;
}

// For the real-window benchmark: with ZOL_PRESENT_LOG naming a file, the kit writes there
// the moment start-up began ("start") and the moment of every present ("frame"), in
// nanoseconds of the monotonic clock. Off unless the variable is set.
std::FILE* PresentLog = nullptr;

void LogMoment(const char* what) {
  if (PresentLog == nullptr) return;
  std::fprintf(PresentLog, "%s %lld\n", what, MonotonicNanoseconds());
  std::fflush(PresentLog);
}

// Also for the benchmark: the moment the mixer first hands the audio device anything but
// silence ("music": at start-up, the title's music), watched from the mixer's thread.
std::atomic<bool> SoundHeard{false};

void NoteFirstSound(int /*channel*/, void* stream, int length, void* /*unused*/) {
  if (SoundHeard.load(std::memory_order_relaxed)) return;
  const auto* bytes = static_cast<const Uint8*>(stream);
  for (int i = 0; i < length; ++i) {
    if (bytes[i] != 0) {  // silence is all zero in the mixer's signed 16-bit samples
      SoundHeard = true;
      LogMoment("music");
      return;
    }
  }
}

// The largest 4:3 rectangle that fits the renderer's output, centred (letterboxed).
SDL_Rect PictureRect() {
  int width = kKitScreenWidth;
  int height = kKitScreenHeight;
  SDL_GetRendererOutputSize(KitCore.renderer, &width, &height);
  const double scale = std::fmin(static_cast<double>(width) / kKitScreenWidth,
                                 static_cast<double>(height) / kKitScreenHeight);
  SDL_Rect picture;
  picture.w = std::max(1, static_cast<int>(std::lround(kKitScreenWidth * scale)));
  picture.h = std::max(1, static_cast<int>(std::lround(kKitScreenHeight * scale)));
  picture.x = (width - picture.w) / 2;
  picture.y = (height - picture.h) / 2;
  return picture;
}

// Sleeps to an absolute deadline: no spinning, and no drift from the time spent waking.
void SleepUntil(long long deadline) {
  const timespec until = {static_cast<time_t>(deadline / kNanosecondsPerSecond),
                          static_cast<long>(deadline % kNanosecondsPerSecond)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

// Waits for the next 1/60 s deadline. Vsync is never relied on: some renderers report it
// and do not block, and displays may run at 120 or 144 Hz.
void PaceFrame() {
  const long long now = MonotonicNanoseconds();
  if (!Pacing.running) {
    Pacing = {true, now, 0};
    return;
  }
  ++Pacing.framesSinceEpoch;
  const long long deadline =
      Pacing.epoch + Pacing.framesSinceEpoch * kNanosecondsPerSecond / kFramesPerSecond;
  if (now > deadline + kBehindBeforeResync) {
    Pacing = {true, now, 0};  // far behind (a stall, a drag of the window): start afresh
    return;
  }
  SleepUntil(deadline);
}

// The software renderer draws into the window's own surface, which keeps what it was given
// from one present to the next; any other renderer presents a fresh back buffer each time.
bool WindowKeepsItsPixels(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The black bars round the picture. They never change, so where the window keeps its
// pixels they are cleared only when it lost its picture or changed its size: at full screen
// that is most of a 1920 x 1080 window not written again every frame.
void ClearBars(SDL_Renderer* renderer, const SDL_Rect& picture, int width, int height) {
  if (picture.w == width && picture.h == height) return;  // no bars
  const bool sameSize = width == BarsWindowSize.x && height == BarsWindowSize.y;
  if (sameSize && !PictureLost && WindowKeepsItsPixels(renderer)) return;
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  BarsWindowSize = {width, height};
}

// Shows the target letterboxed in the window with the debug text over it.
void ShowPicture() {
  SDL_Renderer* renderer = KitCore.renderer;
  SDL_SetRenderTarget(renderer, nullptr);
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  const SDL_Rect picture = PictureRect();
  ClearBars(renderer, picture, width, height);
  SDL_RenderCopy(renderer, KitCore.target, nullptr, &picture);
  if (!ShownDebugText.empty()) {
    // Kept inside the picture, as if drawn on it: the bars stay black.
    SDL_RenderSetClipRect(renderer, &picture);
    KitDrawDebugText(ShownDebugText, picture);
    SDL_RenderSetClipRect(renderer, nullptr);
  }
  SDL_RenderPresent(renderer);
  SDL_SetRenderTarget(renderer, KitCore.target);
}

}  // namespace

void KitRestartPacing() { Pacing.running = false; }

void KitOpenPresentLog() {
  const char* path = std::getenv("ZOL_PRESENT_LOG");
  if (path == nullptr || path[0] == '\0' || PresentLog != nullptr) return;
  PresentLog = std::fopen(path, "w");
  LogMoment("start");
}

void KitWatchFirstSound() {
  if (PresentLog == nullptr) return;
  SoundHeard = false;
  Mix_RegisterEffect(MIX_CHANNEL_POST, NoteFirstSound, nullptr, nullptr);  // beside any post-mix
}

void KitResetFrame() {
  Pacing = Pacing_State{};
  PendingDebugText.clear();
  ShownDebugText.clear();
  ClearColour = {0, 0, 0, 255};
  PictureLost = true;
  BarsWindowSize = {0, 0};
  if (PresentLog != nullptr) std::fclose(PresentLog);
  PresentLog = nullptr;
}

void KitRepresentPicture() { PictureLost = true; }

// The game stands still, but its window still shows it: one that lost its picture (uncovered,
// resized, mapped again) gets the last frame again, letterboxed to its size. No frame
// advances and nothing is drawn anew.
void KitShowLostPicture() {
  if (!KitCore.started || !PictureLost) return;
  ShowPicture();
  PictureLost = false;
}

// A frame whose drawing and debug text equal the last one's is not presented again: the
// window still shows it.
int KitPresentFrame() {
  if (!KitCore.started) return -1;
  const bool pictureChanged = KitDrawFrameCalls();
  const bool textChanged = PendingDebugText != ShownDebugText;
  ShownDebugText.swap(PendingDebugText);
  PendingDebugText.clear();
  // The picture is drawn first and shown on the deadline, so that the time it took to draw
  // does not move the moment it appears.
  if (!KitHookHeadless()) PaceFrame();
  if (pictureChanged || textChanged || PictureLost) ShowPicture();
  PictureLost = false;
  LogMoment("frame");
  KitHookFramePresented();
  return 0;
}

int KitSetScreenMode(int width, int height, int colourBits, int /*refreshRate*/) {
  if (colourBits != 8 && colourBits != 16 && colourBits != 32) return -1;
  // The picture is always 640 x 480; the window's size is the window scale's business.
  return width == kKitScreenWidth && height == kKitScreenHeight ? 0 : -1;
}

int KitSelectTarget(int target) { return target == kKitBackBuffer ? 0 : -1; }

int KitSetClearColour(int red, int green, int blue) {
  auto channel = [](int value) {
    return static_cast<Uint8>(value < 0 ? 0 : value > 255 ? 255 : value);
  };
  ClearColour = {channel(red), channel(green), channel(blue), 255};
  return 0;
}

// nullptr clears the whole target; otherwise `area` points at four ints: left, top,
// right and bottom, the right and bottom edges excluded.
int KitClearTarget(const void* area) {
  if (!KitCore.started) return -1;
  Kit_Draw_Call clear;
  clear.colour = ClearColour;
  if (area != nullptr) {
    const int* edges = static_cast<const int*>(area);
    if (edges[2] <= edges[0] || edges[3] <= edges[1]) return 0;
    clear.kind = Kit_Draw_Call::kFill;
    clear.place = {edges[0], edges[1], edges[2] - edges[0], edges[3] - edges[1]};
  }
  KitQueueDrawCall(clear);
  return 0;
}

int KitDebugPrint(const char* format, ...) {
  if (format == nullptr) return -1;
  va_list arguments;
  va_start(arguments, format);
  std::string text;
  const bool formatted = KitFormatText(&text, format, arguments);
  va_end(arguments);
  PendingDebugText += text;
  return formatted ? 0 : -1;
}

// For the test hooks.
const std::string& KitPendingDebugText() { return PendingDebugText; }
const std::string& KitShownDebugText() { return ShownDebugText; }
