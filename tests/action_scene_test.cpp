// The action scene: the gate, the end pause, the charge and the return to the stage.
#include "game/action_scene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/action_items.h"
#include "game/characters.h"
#include "game/frame_loop.h"
#include "game/stage.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/action_test_world.h"
#include "tests/support/headless_game.h"
#include "tests/support/test_support.h"

namespace {

struct Charge_Case {
  int sushi;
  int actionTime;
  int charge;
};

// The rows show two rules. Away from 5 sushi the charge is 35 less 3 per sushi, whatever the time,
// and is floored at 0: 2 sushi give 29, and 12 give 0 rather than -1. At exactly 5 sushi it is 20
// less ActionTime/180, with the division truncated toward zero. So 1799/180 = 9 gives 11, -179
// still gives 20, and -360/180 = -2 gives 22.
TEST(ActionCharge, ChargeTable) {
  const Charge_Case cases[] = {
      {0, 1800, 35}, {1, 1800, 32}, {2, 500, 29},  {3, 1900, 26}, {4, 1800, 23}, {5, 0, 20},
      {5, 100, 20},  {5, 179, 20},  {5, -179, 20}, {5, -100, 20}, {5, 180, 19},  {5, 359, 19},
      {5, 900, 15},  {5, 1079, 15}, {5, 1620, 11}, {5, 1700, 11}, {5, 1799, 11}, {5, -180, 21},
      {5, -200, 21}, {5, -359, 21}, {5, -360, 22}, {6, 1800, 17}, {7, 1800, 14}, {11, 1800, 2},
      {12, 1800, 0}, {15, 1800, 0},
  };
  for (const Charge_Case& c : cases) {
    SushiCount = c.sushi;
    ActionTime = c.actionTime;
    EXPECT_EQ(EncounterCharge(), c.charge) << c.sushi << " sushi at " << c.actionTime;
  }
}

// Each test starts inside the running mini-game, as a sighting leaves it: Spotted is still set and
// the sighting's lock is still counting. The turn count is 40, so a charge shows as a change from
// 40.
class ActionScene : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneState = kSceneAction;
    InputLock = 100;  // the sighting's lock still counts down
    Player.turns = 40;
    Stage.Spotted = 1;
  }
};

// The step is held back only while both InputLock and SwitchCountdown are non-zero. Spotted is
// cleared on every call, including a held-back one. ActionTime rising by one shows that the step
// ran.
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

// The first call takes ActionTime from 1799 to 1800, which ends the game and counts as pause frame
// 1. Calls 2 to 119 only count, with Right held to show the ninja stays frozen. Call 120 pays 29
// turns, which is the charge for 2 sushi, and requests the fade and the switch to the stage.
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
  // While the 18 frames of the switch step along, ActionEndCount stays at 120 and the turns stay
  // at 69, so the charge is paid once only.
  for (int frame = 0; frame < 18; ++frame) {
    StepTransitions();
    UpdateActionScene();
  }
  EXPECT_EQ(ActionEndCount, 120);
  EXPECT_EQ(Player.turns, 69);
}

}  // namespace

namespace {

// A short silent WAV file: 8-bit mono at 8000 Hz.
std::string SilentWav() {
  // 800 one-byte samples at 8000 per second make a tenth of a second of sound and an 800-byte data
  // chunk.
  const int samples = 800;
  std::string wav;
  // WAV fields are little-endian, so each value is written low byte first.
  auto put32 = [&wav](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto put16 = [&wav](std::uint16_t v) {
    wav.push_back(static_cast<char>(v & 0xff));
    wav.push_back(static_cast<char>(v >> 8));
  };
  wav += "RIFF";
  // The RIFF size counts what follows it: 4 for WAVE, 24 for the fmt chunk with its header, 8 for
  // the data header, then the samples, giving 36 + 800.
  put32(36 + samples);
  wav += "WAVEfmt ";
  put32(16);
  // The fields are format 1 (PCM), 1 channel, 8000 samples per second, 8000 bytes per second, 1
  // byte per frame and 8 bits per sample.
  put16(1);
  put16(1);
  put32(8000);
  put32(8000);
  put16(1);
  put16(8);
  wav += "data";
  put32(samples);
  // Unsigned 8-bit PCM is silent at its midpoint, 0x80.
  wav.append(samples, static_cast<char>(0x80));
  return wav;
}

struct Music_Case {
  int phase;
  int expectedTrack;  // -1: nothing plays
};

TEST(ActionEncounter, FromSceneFourBackToTheStageWithOneChargeAndTheStageMusic) {
  const Music_Case cases[] = {{0, kMusicStage}, {1, kMusicEscape}, {2, -1}};
  HeadlessKit kit;
  TempDataDir dir;
  dir.WriteFile("sound/silence.wav", SilentWav());
  // Every music slot is loaded from the same file, so any track the game asks for has a valid
  // handle, and the log can name the track by that handle.
  for (int slot = 0; slot < kMusicSlots; ++slot) {
    MusicTracks[slot] = KitLoadSound("sound/silence.wav", 3, -1);
    ASSERT_GT(MusicTracks[slot], 0);
  }
  for (const Music_Case& c : cases) {
    Stage.Phase = c.phase;
    Stage.Spotted = 1;
    Player.turns = 10;
    // The pass of scene 4, as the sighting's countdown runs out.
    SceneState = kSceneActionStart;
    // With the countdown at 1, pass 0 is taken by scene 4's set-up, so ActionEnded can first be
    // seen on pass 1.
    SwitchCountdown = 1;
    InputLock = 100;
    KitTestClearSoundLog();

    int endedPass = -1, chargedPass = -1, stagePass = -1;
    for (int pass = 0; pass < 10000 && stagePass < 0; ++pass) {
      const int turnsBefore = Player.turns;
      ASSERT_TRUE(RunFramePass());
      if (ActionEnded == 1 && endedPass < 0) endedPass = pass;
      // A change in turns marks the charge; a second change in one encounter fails the test.
      if (Player.turns != turnsBefore) {
        EXPECT_LT(chargedPass, 0) << "charged twice";
        chargedPass = pass;
      }
      if (SceneState == kSceneStage) stagePass = pass;
    }
    ASSERT_GE(endedPass, 1);
    EXPECT_EQ(Stage.Spotted, 0);
    // The pause counts 1 on the ending pass and pays the charge when it reaches 120, 119 passes
    // later. The switch then takes 18 more passes, the same numbers as
    // PauseOf120FramesThenOneCharge.
    EXPECT_EQ(chargedPass, endedPass + 119);
    EXPECT_EQ(stagePass, chargedPass + 18);
    EXPECT_EQ(Player.turns, 10 + EncounterCharge());
    // The game ends either when time runs out or on the fifth sushi.
    EXPECT_TRUE(ActionTimeLeft() <= 0 || SushiCount == 5);

    // The mini-game's music stops, then the stage's of this phase starts, looped.
    std::vector<KitTestSoundEvent> music;
    // Only stops and looped plays are kept, so one-shot sounds during play don't shift the indices
    // checked below.
    for (const KitTestSoundEvent& event : KitTestSoundLog()) {
      if (event.kind == KitTestSoundEvent::kStop ||
          (event.kind == KitTestSoundEvent::kPlay && event.arg == kKitPlayLoop)) {
        music.push_back(event);
      }
    }
    ASSERT_GE(music.size(), 2u) << c.phase;
    EXPECT_EQ(music[0].kind, KitTestSoundEvent::kPlay);
    EXPECT_EQ(music[0].handle, MusicTracks[kMusicAction]);
    EXPECT_EQ(music[0].fromStart, 1);
    EXPECT_EQ(music[1].kind, KitTestSoundEvent::kStop);
    EXPECT_EQ(music[1].handle, MusicTracks[kMusicAction]);
    if (c.expectedTrack < 0) {
      EXPECT_EQ(music.size(), 2u);
    } else {
      ASSERT_EQ(music.size(), 3u);
      EXPECT_EQ(music[2].handle, MusicTracks[c.expectedTrack]);
      EXPECT_EQ(music[2].fromStart, 1);
    }
  }
}

}  // namespace

namespace {

// The encounter as the frame loop runs it from scene 4, on the shipped files.
class ActionInPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.started());
    SceneState = kSceneActionStart;
    ASSERT_TRUE(RunOneFrame());  // the set-up pass
    ASSERT_EQ(SceneState, kSceneAction);
  }
  // Frames with the key held, until the ninja stands at x or the frames run out.
  void RunHolding(int key, double x) {
    KitTestSetKey(key, true);
    // X is clamped to the world's edges, so holding toward an edge ends with X exactly on the
    // bound, which stops the loop. The 200-frame cap only ends a run that never gets there.
    for (int frame = 0; frame < 200 && ActionPlayer.X != x; ++frame) ASSERT_TRUE(RunOneFrame());
    KitTestSetKey(key, false);
  }
  HeadlessGame game_{7};
};

TEST_F(ActionInPlay, ArrowKeysRunTheNinjaAndTheViewFollowsHimAcrossTheWorld) {
  RunHolding(kKitKeyRight, kActionWorldWidth);
  EXPECT_EQ(ActionPlayer.X, kActionWorldWidth);
  EXPECT_EQ(ScrollX, kActionWorldWidth - kScreenWidth);  // the world's right edge in view
  RunHolding(kKitKeyLeft, 0.0);
  EXPECT_EQ(ActionPlayer.X, 0.0);
  EXPECT_EQ(ScrollX, 0.0);
}

// Which sound each catch and hit plays, once, in the background, from its start.
TEST_F(ActionInPlay, EveryCatchAndHitPlaysItsSound) {
  struct Cue {
    const char* what;
    Action_Object* group;
    const char* path;
  };
  const Cue cues[] = {
      {"sushi", Sushi, "graph/アイテムゲット.wav"},
      {"time item", TimeItems, "graph/アイテムゲット.wav"},
      {"shuriken", Shuriken, "sound/se1.ogg"},
      {"kunai dart", Kunai, "sound/se1.ogg"},
      {"bomb", Bombs, "graph/爆発.wav"},
  };
  // Each cue starts from an empty world with one object of its group on the ninja, so exactly one
  // catch or hit happens. ActionTime at kNoSpawnTime keeps new spawns from adding sounds.
  for (const Cue& cue : cues) {
    ClearActionWorld();
    ActionTime = kNoSpawnTime;
    cue.group[0] = ActiveObject(ActionPlayer.X, ActionPlayer.Y, 5.0);
    KitTestClearSoundLog();
    UpdateActionObjects();
    std::vector<std::string> played;
    for (const KitTestSoundEvent& event : KitTestSoundLog()) {
      if (event.kind != KitTestSoundEvent::kPlay) continue;
      played.push_back(KitTestSoundPath(event.handle));
      EXPECT_EQ(event.arg, kKitPlayBackground) << cue.what;
      EXPECT_EQ(event.fromStart, kKitFromStart) << cue.what;
    }
    EXPECT_EQ(played, std::vector<std::string>{cue.path}) << cue.what;
  }
}

}  // namespace
