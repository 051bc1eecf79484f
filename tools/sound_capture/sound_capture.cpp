// Plays a whole game headless on the shipped data, lingering where a loop would come round,
// so that SDL's disk audio driver records what a player hears:
//   SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=game.raw sound_capture DATA_DIR EVENTS_FILE
// The title and the castle before and after the kill each stay past their track's loop, the
// alarm of a sighting runs its whole length, and the mini-game is played to its end. Each
// frame waits for the driver to have written that frame's sound (735 stereo 16-bit frames
// at 44.1 kHz), so the game keeps time with the recording as long as it runs faster than
// the clock (it says so when it did not). EVENTS_FILE gets the kit's sound
// calls, one a line: the sound frames recorded by then, the kind, the handle, the argument
// and the path.
// tools/sound_capture/analyse.py reads both files.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "game/action_setup.h"
#include "game/characters.h"
#include "game/fade.h"
#include "game/frame_loop.h"
#include "game/scene_switch.h"
#include "game/stage.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/support/castle_route.h"

namespace {

constexpr int kFramesPerSecond = 60;
constexpr long kSoundPerFrame = 44100 / kFramesPerSecond;  // stereo sound frames a frame
constexpr long kAudioBytesPerSoundFrame = 4;               // two 16-bit samples
constexpr long kMixerBufferFrames = 1024;                  // the mixer makes this many at once
constexpr int kLinger = 50 * kFramesPerSecond;             // past the longest loop, 48 s
constexpr int kTurnLimit = 3000;

const char* AudioFile = nullptr;
std::FILE* Events = nullptr;
long Frames = 0;
long RecordedAtFirstFrame = 0;  // start-up's share: the frames keep time from there on
long LateFrames = 0;            // frames that began more than a mixer buffer late
long LatestBy = 0;              // sound frames
size_t EventsWritten = 0;

long RecordedFrames() {
  std::error_code error;
  const auto bytes = std::filesystem::file_size(AudioFile, error);
  return error ? -1 : static_cast<long>(bytes / kAudioBytesPerSoundFrame);
}

// The recording runs on from the moment the mixer opens, through start-up; from the first
// frame on, each frame waits for its own share, so that a slow start-up shortens no stretch
// of the game (the title's wait for its loop to come round above all). A game slower than
// the clock falls behind the recording, and its frames then land late; they are counted.
void KeepTimeWithTheRecording() {
  if (AudioFile == nullptr) return;
  if (Frames == 1) RecordedAtFirstFrame = std::max(0L, RecordedFrames());
  const long due = RecordedAtFirstFrame + (Frames - 1) * kSoundPerFrame;
  long recorded = RecordedFrames();
  for (; recorded >= 0 && recorded < due; recorded = RecordedFrames()) usleep(500);
  if (recorded - due > kMixerBufferFrames) {
    ++LateFrames;
    LatestBy = std::max(LatestBy, recorded - due);
  }
}

void WriteNewEvents() {
  static const char* const kKinds[] = {"load", "play", "stop", "volume"};
  const auto& log = KitTestSoundLog();
  for (; EventsWritten < log.size(); ++EventsWritten) {
    const KitTestSoundEvent& event = log[EventsWritten];
    std::fprintf(Events, "%ld %s %d %d %s\n", AudioFile != nullptr ? RecordedFrames() : -1,
                 kKinds[event.kind], event.handle, event.arg,
                 KitTestSoundPath(event.handle).c_str());
  }
}

bool Frame() {
  if (Frames > 0) KitPresentFrame();
  ++Frames;
  KeepTimeWithTheRecording();
  if (KitPumpMessages() != 0) return false;
  const bool running = RunFramePass();
  WriteNewEvents();
  return running;
}

bool Idle(int frames) {
  for (int i = 0; i < frames; ++i) {
    if (!Frame()) return false;
  }
  return true;
}

bool Press(int key) {
  KitTestSetKey(key, true);
  const bool running = Frame();
  KitTestSetKey(key, false);
  return running && Frame();
}

template <typename Condition>
bool RunUntil(Condition condition) {
  for (int i = 0; i < 100 * kFramesPerSecond; ++i) {
    if (condition()) return true;
    if (!Frame()) return false;
  }
  return condition();
}

// The alarm left to run its whole length, then the mini-game: running to and fro, jumping.
bool PlayEncounter() {
  if (!RunUntil([] { return SceneState == kSceneAction; })) return false;
  for (int i = 0; SceneState == kSceneAction; ++i) {
    KitTestSetKey(kKitKeyRight, (i / 90) % 2 == 0);
    KitTestSetKey(kKitKeyLeft, (i / 90) % 2 == 1);
    KitTestSetKey(kKitKeyZ, i % 40 < 2);
    if (!Frame()) return false;
  }
  KitTestReleaseAllKeys();
  return RunUntil(StageTakesATurn);
}

// Turns until the phase changes; seeks a guard's eye after the kill if none has seen him.
bool WalkPhase(int phase, bool* seen) {
  Route_Finder route;
  int closest = route.DistanceToGoal(PlayerPlace()), stalled = 0;
  for (int turn = 0; turn < kTurnLimit && Stage.Phase == phase && SceneState == kSceneStage;
       ++turn) {
    if (!RunUntil(
            [] { return StageTakesATurn() || Stage.Spotted == 1 || SceneState != kSceneStage; }))
      return false;
    if (SceneState != kSceneStage) break;  // the exit: on to the result
    if (Stage.Spotted == 1) {
      *seen = true;
      if (!PlayEncounter()) return false;
      continue;
    }
    const int choice = route.ChooseTurn(BoldnessFor(!*seen && phase == kPhaseEscape, stalled));
    if (choice < 0) return false;
    if (!Press(kTurnKeys[choice].key)) return false;
    const int distance = route.DistanceToGoal(PlayerPlace());
    if (distance >= 0 && distance < closest) {
      closest = distance;
      stalled = 0;
    } else {
      ++stalled;
    }
  }
  return Stage.Phase != phase || SceneState != kSceneStage;
}

bool PlayWholeGame() {
  bool seen = false;
  if (!Idle(kLinger)) return false;  // the opening comes round
  if (!Press(kKitKeyZ)) return false;
  if (!RunUntil([] { return HowToPlayState == kHowToPlayShown; })) return false;
  if (!Press(kKitKeyZ)) return false;
  if (!RunUntil(StageTakesATurn)) return false;
  if (!Idle(kLinger)) return false;  // the castle's first track comes round
  if (!WalkPhase(kPhaseKingAlive, &seen)) return false;
  if (!RunUntil(StageTakesATurn)) return false;
  if (!Idle(kLinger)) return false;  // the escape's track comes round
  if (!WalkPhase(kPhaseEscape, &seen)) return false;
  if (!RunUntil([] { return SceneState == kSceneResult && IsTitleOrResultInputOpen(); }))
    return false;
  if (!Idle(2 * kFramesPerSecond)) return false;
  if (!Press(kKitKeyZ)) return false;
  if (!RunUntil([] { return SceneState == kSceneTitle; })) return false;
  return Idle(5 * kFramesPerSecond);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DATA_DIR EVENTS_FILE\n", argv[0]);
    return 2;
  }
  Events = std::fopen(argv[2], "w");
  if (Events == nullptr || chdir(argv[1]) != 0) {
    std::perror("sound_capture");
    return 2;
  }
  AudioFile = std::getenv("SDL_DISKAUDIOFILE");
  KitTestEnableHeadless(true);
  KitTestSetRandomSeed(20240611);
  KitTestSetMessageBoxAnswer(kKitIdNo);
  if (StartUpGame() != 0) return 1;
  WriteNewEvents();
  const bool played = PlayWholeGame();
  std::fprintf(stderr, "sound_capture: %s after %ld frames (%.1f s)\n",
               played ? "a whole game" : "STOPPED", Frames,
               static_cast<double>(Frames) / kFramesPerSecond);
  if (LateFrames > 0) {
    std::fprintf(stderr,
                 "sound_capture: the game fell behind the recording: %ld frames late, by up to "
                 "%.0f ms; a Release build keeps up\n",
                 LateFrames, LatestBy * 1000.0 / 44100);
  }
  KitShutDown();
  std::fclose(Events);
  return played ? 0 : 1;
}
