// Start-up with the sounds: the time to the first presented frame, how long after it the
// title's music plays, when the last sound is decoded and the peak memory, with the shipped
// data or (argument "lying") with the title's music replaced by an hour of silence whose
// last page claims two seconds. Frames run at 60 a second, headless. Prints the figures.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "game/handles.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/support/headless_game.h"
#include "tests/support/sound_fixtures.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFrame = std::chrono::microseconds(16667);
constexpr int kLongestRunFrames = 60 * 60;  // a minute: no decoding of the run takes this long
constexpr int kLyingSeconds = 60 * 60;
constexpr int kLyingClaimedSeconds = 2;
constexpr const char* kTitleMusic = "sound/おーぷにんぐ.ogg";

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool AllMusicDecoded() {
  for (int track : MusicTracks) {
    if (!KitTestSoundDecoded(track)) return false;
  }
  return true;
}

// A copy of the shipped data, the title's music replaced when `lying`.
std::filesystem::path MakeDataCopy(bool lying) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("zolmekia_sound_startup_" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::copy(ShippedDataPath(), folder, std::filesystem::copy_options::recursive);
  if (lying) {
    const std::string ogg = SilentOgg(kLyingSeconds, kLyingClaimedSeconds);
    std::ofstream(folder / kTitleMusic, std::ios::binary)
        .write(ogg.data(), static_cast<std::streamsize>(ogg.size()));
  }
  return folder;
}

}  // namespace

int main(int argc, char** argv) {
  const bool lying = argc > 1 && std::strcmp(argv[1], "lying") == 0;
  const std::filesystem::path folder = MakeDataCopy(lying);
  const std::filesystem::path previousDir = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  const Clock::time_point start = Clock::now();
  if (StartHeadless(12345) != 0) {
    std::fprintf(stderr, "the game did not start\n");
    return 1;
  }
  RunOneFrame();
  const double firstFrame = MillisecondsSince(start);
  const Clock::time_point presented = Clock::now();
  double musicPlays = -1, allDecoded = -1;
  Clock::time_point deadline = presented;
  for (int frame = 0; frame < kLongestRunFrames && (musicPlays < 0 || allDecoded < 0); ++frame) {
    if (musicPlays < 0 && KitTestSoundCopiesPlaying(MusicTracks[kMusicOpening]) > 0)
      musicPlays = MillisecondsSince(presented);
    if (allDecoded < 0 && AllMusicDecoded()) allDecoded = MillisecondsSince(start);
    deadline += kFrame;
    std::this_thread::sleep_until(deadline);
    RunOneFrame();
  }
  std::printf("data: %s\n",
              lying ? "the title's music an hour of silence claiming 2 s" : "shipped");
  std::printf("start-up to the first presented frame: %.1f ms\n", firstFrame);
  std::printf("the title's music plays %.1f ms after the first frame (-1: never)\n", musicPlays);
  std::printf("every track decoded (or refused) %.1f ms after start-up began\n", allDecoded);
  std::printf("peak resident set: %.1f MB\n", PeakMegabytes());
  KitShutDown();
  std::filesystem::current_path(previousDir);
  std::filesystem::remove_all(folder);
  return 0;
}
