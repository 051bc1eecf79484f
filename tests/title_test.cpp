// The title screen: the start prompt's pulse, the press and the loader.
#include <gtest/gtest.h>

#include <vector>

#include "game/frame_loop.h"
#include "game/title.h"

namespace {

// The prompt's fade amount after each of `calls` steps.
std::vector<int> PulseAmounts(int calls) {
  std::vector<int> amounts;
  for (int call = 0; call < calls; ++call) {
    DrawPressStart();
    amounts.push_back(PressStartPrompt.amount);
  }
  return amounts;
}

TEST(PressStartPulse, RunsUpTo258AndBackInACycleOf86Steps) {
  const std::vector<int> amounts = PulseAmounts(2 * 86);
  for (int step = 0; step < 43; ++step) EXPECT_EQ(amounts[step], 6 * (step + 1)) << step;
  for (int step = 43; step < 86; ++step) EXPECT_EQ(amounts[step], 258 - 6 * (step - 42)) << step;
  for (int step = 86; step < 2 * 86; ++step) EXPECT_EQ(amounts[step], amounts[step - 86]) << step;
  EXPECT_EQ(255 - amounts.front(), 249);  // the first prompt's alpha
}

TEST(PressStartPulse, StandsStillWhileTheTitleIsLocked) {
  SceneState = kSceneTitle;
  InputLock = 30;
  for (int frame = 0; frame < 10; ++frame) UpdateTitleScene();
  EXPECT_EQ(PressStartPrompt.amount, 0);
  EXPECT_EQ(PressStartPrompt.direction, kPromptFadingOut);
  InputLock = 0;
  UpdateTitleScene();
  EXPECT_EQ(PressStartPrompt.amount, 6);
}

}  // namespace
