// The action scene: the gate, the end pause, the charge and the return to the stage.
#include <gtest/gtest.h>

#include "game/action_scene.h"
#include "game/characters.h"
#include "game/frame_loop.h"
#include "game/stage.h"
#include "tests/action_test_world.h"

namespace {

struct Charge_Case {
  int sushi;
  int actionTime;
  int charge;
};

TEST(ActionCharge, ChargeTable) {
  const Charge_Case cases[] = {
      {0, 1800, 35},  {1, 1800, 32},  {2, 500, 29},   {3, 1900, 26},  {4, 1800, 23},
      {5, 0, 20},     {5, 100, 20},   {5, 179, 20},   {5, -179, 20},  {5, -100, 20},
      {5, 180, 19},   {5, 359, 19},   {5, 900, 15},   {5, 1079, 15},  {5, 1620, 11},
      {5, 1700, 11},  {5, 1799, 11},  {5, -180, 21},  {5, -200, 21},  {5, -359, 21},
      {5, -360, 22},  {6, 1800, 17},  {7, 1800, 14},
  };
  for (const Charge_Case& c : cases) {
    SushiCount = c.sushi;
    ActionTime = c.actionTime;
    EXPECT_EQ(EncounterCharge(), c.charge) << c.sushi << " sushi at " << c.actionTime;
  }
}

class ActionScene : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearActionWorld();
    SceneState = kSceneAction;
    SwitchCountdown = 0;
    InputLock = 100;  // the sighting's lock still counts down
    FadeRequest = 0;
    NextScene = 0;
    Player.turns = 40;
    Stage.Spotted = 1;
  }
};

TEST_F(ActionScene, RunsWhileEitherCounterIsZeroAndClearsSpotted) {
  UpdateActionScene();
  EXPECT_EQ(Stage.Spotted, 0);
  EXPECT_EQ(ActionTime, 1);
  SwitchCountdown = 5;
  InputLock = 0;
  UpdateActionScene();
  EXPECT_EQ(ActionTime, 2);
  SwitchCountdown = 5;
  InputLock = 3;
  Stage.Spotted = 1;
  UpdateActionScene();
  EXPECT_EQ(ActionTime, 2);
  EXPECT_EQ(Stage.Spotted, 0);
}

TEST_F(ActionScene, PauseOf120FramesThenOneCharge) {
  ActionTime = 1799;  // the first frame runs the time out
  SushiCount = 2;
  ActionPlayer.X = 700;
  UpdateActionScene();
  EXPECT_EQ(ActionEnded, 1);
  EXPECT_EQ(ActionEndCount, 1);
  const Action_Player frozen = ActionPlayer;
  for (int frame = 2; frame < 120; ++frame) {
    if (InputLock > 0) --InputLock;  // as the frame loop would
    HoldButtons({PadConfig.Right});
    UpdateActionScene();
    EXPECT_EQ(ActionEndCount, frame);
    EXPECT_EQ(Player.turns, 40) << frame;
  }
  EXPECT_EQ(ActionPlayer.X, frozen.X);  // nothing moves during the pause
  EXPECT_EQ(ActionTime, 1800);
  UpdateActionScene();
  EXPECT_EQ(ActionEndCount, 120);
  EXPECT_EQ(Player.turns, 40 + 29);
  EXPECT_EQ(FadeRequest, 1);
  EXPECT_EQ(SwitchCountdown, kSwitchFrames);
  EXPECT_EQ(InputLock, kSwitchLockFrames);
  EXPECT_EQ(NextScene, kSceneStage);
  for (int frame = 0; frame < 18; ++frame) {
    StepTransitions();
    UpdateActionScene();
  }
  EXPECT_EQ(ActionEndCount, 120);
  EXPECT_EQ(Player.turns, 69);
}

}  // namespace
