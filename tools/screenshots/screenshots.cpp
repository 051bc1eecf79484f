// Takes the README's screenshots from the game itself, run headless on the shipped data:
//   screenshots DATA_DIR OUT_DIR
// It plays a short scripted game and saves one PNG per scene into OUT_DIR.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "game/action_setup.h"
#include "game/characters.h"
#include "game/frame_loop.h"
#include "game/stage.h"
#include "kit/kit.h"
#include "kit/kit_test.h"

namespace {

void RunFrames(int count) {
  for (int frame = 0; frame < count; ++frame) {
    KitPumpMessages();
    RunFramePass();
    KitPresentFrame();
  }
}

// A key held for one frame, then let go: one fresh press.
void PressKey(int key) {
  KitTestSetKey(key, true);
  RunFrames(1);
  KitTestSetKey(key, false);
  RunFrames(1);
}

bool Save(const std::string& outDir, const char* name) {
  const std::string path = outDir + "/" + name;
  const bool saved = KitTestSaveFramePng(path.c_str());
  std::printf("%s %s\n", saved ? "saved" : "FAILED", path.c_str());
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DATA_DIR OUT_DIR\n", argv[0]);
    return 2;
  }
  const std::string outDir = argv[2];
  if (chdir(argv[1]) != 0) {
    std::perror(argv[1]);
    return 2;
  }
  KitTestEnableHeadless(true);
  KitTestSetRandomSeed(2026);
  KitTestSetMessageBoxAnswer(kKitIdNo);
  if (StartUpGame() != 0) return 1;

  bool ok = true;
  RunFrames(40);
  ok &= Save(outDir, "title.png");

  PressKey(kKitKeyZ);
  RunFrames(40);  // the how-to-play picture fades in over the change to the stage
  ok &= Save(outDir, "how_to_play.png");

  KitTestSetKey(kKitKeyZ, true);  // held: the picture fades out
  RunFrames(30);
  KitTestSetKey(kKitKeyZ, false);
  RunFrames(70);
  for (int key : {kKitKeyRight, kKitKeyRight, kKitKeyDown}) PressKey(key);
  ok &= Save(outDir, "stage.png");

  SceneState = kSceneActionStart;
  RunFrames(200);
  ok &= Save(outDir, "action.png");

  Player.turns = 123;
  SceneState = kSceneResult;
  SwitchCountdown = 0;
  InputLock = 0;
  FadeRequest = 0;
  RunFrames(90);
  ok &= Save(outDir, "result.png");

  KitShutDown();
  return ok ? 0 : 1;
}
