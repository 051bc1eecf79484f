// The transition step of the frame loop, counted frame by frame.
#include <gtest/gtest.h>

#include <vector>

#include "game/frame_loop.h"

namespace {

struct Transition_Words {
  int scene, countdown, lock;
};

void SetWords(int scene, int countdown, int lock, int next) {
  SceneState = scene;
  SwitchCountdown = countdown;
  InputLock = lock;
  NextScene = next;
}

// The words as a scene running in each pass after the request sees them.
std::vector<Transition_Words> RunSteps(int passes) {
  std::vector<Transition_Words> seen;
  for (int pass = 0; pass < passes; ++pass) {
    StepTransitions();
    seen.push_back({SceneState, SwitchCountdown, InputLock});
  }
  return seen;
}

TEST(TransitionStep, UsualRequestSwitchesAtF18AndUnlocksAtF79) {
  // Requested in pass F: the step at the end of F is the first one.
  SetWords(kSceneTitle, kSwitchFrames, kSwitchLockFrames, kSceneStage);
  const std::vector<Transition_Words> seen = RunSteps(80);
  // seen[k] is what pass F + k + 1 sees.
  for (int pass = 1; pass <= 18; ++pass) EXPECT_EQ(seen[pass - 1].scene, kSceneTitle) << pass;
  EXPECT_EQ(seen[18].scene, kSceneStage);  // pass F + 19
  EXPECT_EQ(seen[18].countdown, 1);
  EXPECT_EQ(seen[18].lock, 60);
  EXPECT_EQ(seen[19].countdown, 0);        // pass F + 20
  EXPECT_EQ(seen[19].lock, 59);
  EXPECT_EQ(seen[77].lock, 1);             // pass F + 78
  EXPECT_EQ(seen[78].lock, 0);             // pass F + 79
}

TEST(TransitionStep, LockDoesNotMoveWhileACountdownRuns) {
  SetWords(kSceneStage, 10, 100, kSceneActionStart);
  for (int pass = 0; pass < 8; ++pass) {
    StepTransitions();
    EXPECT_EQ(InputLock, 100);
  }
}

TEST(TransitionStep, CountdownOfOneEndsWithoutSwitch) {
  SetWords(kSceneStage, 1, 5, kSceneResult);
  StepTransitions();
  EXPECT_EQ(SceneState, kSceneStage);
  EXPECT_EQ(SwitchCountdown, 0);
  EXPECT_EQ(InputLock, 4);
}

TEST(TransitionStep, NegativeWordsSettleAtZero) {
  SetWords(kSceneStage, -3, -7, kSceneResult);
  StepTransitions();
  EXPECT_EQ(SwitchCountdown, 0);
  EXPECT_EQ(InputLock, 0);
  EXPECT_EQ(SceneState, kSceneStage);
}

}  // namespace
