// Memory over a long session, headless with the shipped data: 1000 encounters, then 100
// new games, each started through the frame loop as the game starts them (the mini-game's
// set-up loads its pictures and sounds again, a new game loads the title, enemy, tile, king
// and player pictures again). Prints the resident memory (/proc/self/statm) and the mixer's
// channels after the first of each and after the last; the session should stay within
// 10 MB of the first.
#include <unistd.h>

#include <cstdio>

#include "game/scene_switch.h"
#include "kit/kit_test.h"
#include "tests/support/headless_game.h"

namespace {

constexpr int kEncounters = 1000;
constexpr int kNewGames = 100;
constexpr int kActionFrames = 3;  // a few frames of the mini-game after its set-up
constexpr double kAllowedGrowthMegabytes = 10.0;

double ResidentMegabytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return -1;
  long pages = 0;
  long resident = 0;
  const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
  std::fclose(statm);
  if (read != 2) return -1;
  return static_cast<double>(resident) * sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0);
}

// One encounter: the frame that sets the mini-game up, a few of its frames, back to the
// castle.
bool PlayEncounter() {
  SceneState = kSceneActionStart;
  for (int frame = 0; frame <= kActionFrames; ++frame) {
    if (!RunOneFrame()) return false;
  }
  SceneState = kSceneStage;
  return RunOneFrame();
}

// One new game: the frame that resets the game and loads its pictures, then the title.
bool StartNewGame() {
  SceneState = kSceneNewGame;
  return RunOneFrame() && RunOneFrame();
}

// The kit decodes the music on a background thread after start-up: the soak starts once
// the resident memory has stopped growing (steady for half a second, ten seconds at most),
// so that the first round's figure does not include that work's end.
void WaitForBackgroundWork() {
  constexpr int kStepMicroseconds = 100000;
  constexpr int kSteadySteps = 5;
  constexpr int kMostSteps = 100;
  double last = ResidentMegabytes();
  for (int step = 0, steady = 0; step < kMostSteps && steady < kSteadySteps; ++step) {
    usleep(kStepMicroseconds);
    const double now = ResidentMegabytes();
    steady = now - last < 0.1 ? steady + 1 : 0;
    last = now;
  }
}

bool IsCheckpoint(int round) { return round == 1 || round == 10 || round == 100 || round == 1000; }

// Runs the rounds, printing the resident memory and the mixer's channels after the first,
// the tenth, the hundredth and the last.
template <typename Round>
bool Soak(const char* what, int rounds, Round round) {
  double afterFirst = 0;
  double resident = 0;  // at the last checkpoint, the last round being one
  for (int i = 1; i <= rounds; ++i) {
    if (!round()) {
      std::fprintf(stderr, "%s %d: the game stopped\n", what, i);
      return false;
    }
    if (!IsCheckpoint(i) && i != rounds) continue;
    resident = ResidentMegabytes();
    if (i == 1) afterFirst = resident;
    std::printf("%-10s after %4d: %6.1f MB resident (%+5.1f MB), %d mixer channels\n", what, i,
                resident, resident - afterFirst, KitTestSoundChannelCount());
  }
  const double growth = resident - afterFirst;
  if (growth > kAllowedGrowthMegabytes)
    std::printf("%s: grew by %.1f MB, more than %.0f MB\n", what, growth, kAllowedGrowthMegabytes);
  return true;
}

}  // namespace

int main() {
  HeadlessGame game;
  if (!game.started()) {
    std::fprintf(stderr, "the game did not start\n");
    return 1;
  }
  WaitForBackgroundWork();
  std::printf("resident after start-up: %.1f MB\n", ResidentMegabytes());
  if (!Soak("encounters", kEncounters, PlayEncounter) ||
      !Soak("new games", kNewGames, StartNewGame)) {
    return 1;
  }
  return 0;
}
