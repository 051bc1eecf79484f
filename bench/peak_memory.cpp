// The peak memory of a whole game, headless with the shipped data: the title, Z, the
// how-to-play picture dismissed, a few hundred frames of steps in the castle, an
// encounter played in the mini-game, the result screen and Z for a new game. Prints the
// process's peak resident set (getrusage's ru_maxrss), after start-up and at the end.
#include <sys/resource.h>

#include <cstdio>

#include "game/characters.h"
#include "game/fade.h"
#include "game/frame_loop.h"
#include "game/stage.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/support/headless_game.h"

namespace {

constexpr int kWaitLimitFrames = 600;  // no wait of the run takes this long
constexpr int kStageFrames = 400;
constexpr int kActionFrames = 600;
constexpr int kResultFrames = 120;
constexpr int kStepKeys[] = {kKitKeyDown, kKitKeyRight, kKitKeyDown, kKitKeyLeft,
                             kKitKeyUp,   kKitKeyRight, kKitKeyX};

int FramesRun = 0;

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

bool Frame() {
  ++FramesRun;
  return RunOneFrame();
}

// One frame with the key down, then one with it up: a fresh press each time.
bool Press(int key) {
  KitTestSetKey(key, true);
  const bool running = Frame();
  KitTestSetKey(key, false);
  return running && Frame();
}

template <typename Done>
bool RunUntil(Done done) {
  for (int i = 0; i < kWaitLimitFrames; ++i) {
    if (done()) return true;
    if (!Frame()) return false;
  }
  return done();
}

bool PlayTitleToStage() {
  for (int i = 0; i < 10; ++i) Frame();
  if (!Press(kKitKeyZ)) return false;
  if (!RunUntil([] { return HowToPlayState == kHowToPlayShown; })) return false;
  if (!Press(kKitKeyZ)) return false;
  return RunUntil([] { return HowToPlayRequest == 0 && SceneState == kSceneStage; });
}

// Steps and waits in a loop; whatever they lead to (stairs, an encounter) is played.
bool PlayStage() {
  const int end = FramesRun + kStageFrames;
  for (int i = 0; FramesRun < end; ++i) {
    if (!Press(kStepKeys[i % static_cast<int>(sizeof kStepKeys / sizeof kStepKeys[0])]))
      return false;
  }
  return true;
}

bool IsSwitching() { return SwitchCountdown != 0 || FadeState != kFadeIdle; }

// An encounter, the stage's own if the steps met a guard, else started as the stage starts
// one; then played: running both ways and jumping.
bool PlayEncounter() {
  if (Stage.Spotted == 1) {
    if (!Press(kKitKeyZ)) return false;  // cuts the alarm short
  } else {
    if (!RunUntil([] { return !IsSwitching(); })) return false;
    SceneState = kSceneActionStart;
  }
  if (!RunUntil([] { return SceneState == kSceneAction && !IsSwitching(); })) return false;
  for (int i = 0; i < kActionFrames; ++i) {
    const int key = (i / 90) % 2 == 0 ? kKitKeyRight : kKitKeyLeft;
    KitTestSetKey(key, true);
    KitTestSetKey(kKitKeyZ, i % 40 < 20);
    if (!Frame()) return false;
    KitTestReleaseAllKeys();
  }
  return true;
}

bool PlayResultToTitle() {
  if (!RunUntil([] { return !IsSwitching(); })) return false;
  SceneState = kSceneResult;
  for (int i = 0; i < kResultFrames; ++i) Frame();
  if (!Press(kKitKeyZ)) return false;
  return RunUntil([] { return SceneState == kSceneTitle && SwitchCountdown == 0; });
}

// One line per part of the run, so that the figure can be seen to come from a whole game.
bool Milestone(const char* part, bool played) {
  std::printf("%-20s frame %4d  scene %d  floor %d  ninja (%d, %d)\n", part, FramesRun, SceneState,
              Stage.Floor, Player.x, Player.y);
  return played;
}

}  // namespace

int main() {
  HeadlessGame game;
  if (!game.started()) {
    std::fprintf(stderr, "the game did not start\n");
    return 1;
  }
  const double afterStartUp = PeakMegabytes();
  const bool played = Milestone("title to stage", PlayTitleToStage()) &&
                      Milestone("steps in the castle", PlayStage()) &&
                      Milestone("encounter", PlayEncounter()) &&
                      Milestone("result to title", PlayResultToTitle());
  if (!played) {
    std::fprintf(stderr, "the scripted run stopped early, in scene %d\n", SceneState);
    return 1;
  }
  std::printf("peak resident set after start-up: %.1f MB\n", afterStartUp);
  std::printf("peak resident set of the whole run: %.1f MB (%d frames)\n", PeakMegabytes(),
              FramesRun);
  return 0;
}
