// The frame loop: its transition step counted frame by frame, and the real program run headless.
#include "game/frame_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "game/action_setup.h"
#include "game/characters.h"
#include "game/enemies.h"
#include "game/input.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/support/headless_game.h"
#include "tests/support/test_support.h"

namespace {

// The three words a scene reads, recorded after each step.
struct Transition_Words {
  int scene, countdown, lock;
};

// Sets all four words that StepTransitions reads and writes.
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

// The switch lands on the 19th step, the one that brings the countdown to 1. The countdown reaches
// 0 on the 20th, and from there the lock drops by one a step, from 60 at the 19th to 0 at the
// 79th.
TEST(TransitionStep, UsualRequestSwitchesAtF18AndUnlocksAtF79) {
  // Requested in pass F: the step at the end of F is the first one.
  SetWords(kSceneTitle, kSwitchFrames, kSwitchLockFrames, kSceneStage);
  const std::vector<Transition_Words> seen = RunSteps(80);
  // seen[k] is what pass F + k + 1 sees.
  for (int pass = 1; pass <= 18; ++pass) EXPECT_EQ(seen[pass - 1].scene, kSceneTitle) << pass;
  EXPECT_EQ(seen[18].scene, kSceneStage);  // pass F + 19
  EXPECT_EQ(seen[18].countdown, 1);
  EXPECT_EQ(seen[18].lock, 60);
  EXPECT_EQ(seen[19].countdown, 0);  // pass F + 20
  EXPECT_EQ(seen[19].lock, 59);
  EXPECT_EQ(seen[77].lock, 1);  // pass F + 78
  EXPECT_EQ(seen[78].lock, 0);  // pass F + 79
}

TEST(TransitionStep, LockDoesNotMoveWhileACountdownRuns) {
  // While the countdown is above zero, the lock is frozen, however large it is.
  SetWords(kSceneStage, 10, 100, kSceneActionStart);
  for (int pass = 0; pass < 8; ++pass) {
    StepTransitions();
    EXPECT_EQ(InputLock, 100);
  }
}

TEST(TransitionStep, CountdownOfOneEndsWithoutSwitch) {
  // The scene switches on the step that brings the countdown to 1, so a countdown that starts at 1
  // only drops to 0 and never switches. The lock still steps in that same step.
  SetWords(kSceneStage, 1, 5, kSceneResult);
  StepTransitions();
  EXPECT_EQ(SceneState, kSceneStage);
  EXPECT_EQ(SwitchCountdown, 0);
  EXPECT_EQ(InputLock, 4);
}

TEST(TransitionStep, NegativeWordsSettleAtZero) {
  // Negative words are brought to 0, and no switch happens.
  SetWords(kSceneStage, -3, -7, kSceneResult);
  StepTransitions();
  EXPECT_EQ(SwitchCountdown, 0);
  EXPECT_EQ(InputLock, 0);
  EXPECT_EQ(SceneState, kSceneStage);
}

// ---- The real program, headless, with scripted input ----

void PrepareHeadlessRun(int messageBoxAnswer) {
  // Runs headless with seed 7, and every message box, including the full-screen question at
  // start-up, answers with the given value.
  KitTestEnableHeadless(true);
  KitTestSetRandomSeed(7);
  KitTestSetMessageBoxAnswer(messageBoxAnswer);
}

TEST(ProgramRun, EscEndsWithZeroAndItsFrameIsNotPresented) {
  ShippedDataDir data;
  PrepareHeadlessRun(kKitIdNo);
  // The Esc scripted for frame 5 ends the run with 0 before that frame is presented, so only 5
  // frames are.
  KitTestScriptKey(5, kKitKeyEscape, true);
  EXPECT_EQ(RunGame(), 0);
  EXPECT_EQ(KitTestPresentedFrames(), 5);
}

TEST(ProgramRun, ClosingTheWindowEndsWithZero) {
  ShippedDataDir data;
  PrepareHeadlessRun(kKitIdNo);
  // The close scripted for frame 3 also returns 0, after 3 presented frames.
  KitTestScriptClose(3);
  EXPECT_EQ(RunGame(), 0);
  EXPECT_EQ(KitTestPresentedFrames(), 3);
}

TEST(ProgramRun, SceneWordZeroEndsLikeEsc) {
  ShippedDataDir data;
  PrepareHeadlessRun(kKitIdNo);
  // The game is started without RunGame, so the pass is driven by hand and the kit is shut down by
  // the test itself.
  ASSERT_EQ(StartUpGame(), 0);
  SceneState = kSceneEnd;
  EXPECT_FALSE(RunFramePass());
  KitShutDown();
}

struct Screen_Choice {
  int answer;
  bool fullscreen;
  const char* name;
};

class StartUpQuestion : public ::testing::TestWithParam<Screen_Choice> {};

// Only the Yes answer gives full screen. No and any other answer give a resizable window sized
// like the 640 by 480 picture. The first message box logged must be the start-up question.
TEST_P(StartUpQuestion, YesGivesFullScreenAnythingElseAWindow) {
  ShippedDataDir data;
  PrepareHeadlessRun(GetParam().answer);
  ASSERT_EQ(StartUpGame(), 0);
  EXPECT_EQ(KitTestIsFullscreen(), GetParam().fullscreen);
  EXPECT_EQ(KitTestWindowCaption(), "ゾルメキア");
  EXPECT_TRUE(KitTestIsResizable());
  if (!GetParam().fullscreen) {
    int width = 0, height = 0;
    KitTestWindowSize(&width, &height);
    EXPECT_EQ(width, 640);  // the picture's own size
    EXPECT_EQ(height, 480);
  }
  ASSERT_FALSE(KitTestMessageBoxLog().empty());
  EXPECT_EQ(KitTestMessageBoxLog().front(), "フルスクリーンにしますか？");
  KitShutDown();
}

// The name function turns each choice into the test name Yes, No or Other.
INSTANTIATE_TEST_SUITE_P(Answers, StartUpQuestion,
                         ::testing::Values(Screen_Choice{kKitIdYes, true, "Yes"},
                                           Screen_Choice{kKitIdNo, false, "No"},
                                           Screen_Choice{kKitIdOk, false, "Other"}),
                         [](const ::testing::TestParamInfo<Screen_Choice>& choice) {
                           return std::string(choice.param.name);
                         });

TEST(ProgramRun, SoundEffectsAt255MusicAt183AndTheOpeningLooped) {
  ShippedDataDir data;
  PrepareHeadlessRun(kKitIdNo);
  ASSERT_EQ(StartUpGame(), 0);
  std::vector<int> effectVolumes, musicVolumes;
  // Effects and music are told apart by whether the handle appears in MusicTracks. Volume events
  // on a handle of 0 or less are skipped.
  for (const KitTestSoundEvent& event : KitTestSoundLog()) {
    // Three copies of each: a sound started again while it plays overlaps itself.
    if (event.kind == KitTestSoundEvent::kLoad) {
      EXPECT_EQ(event.arg, 3) << event.path;
    }
    if (event.kind != KitTestSoundEvent::kVolume) continue;
    const bool isMusic = std::find(std::begin(MusicTracks), std::end(MusicTracks), event.handle) !=
                         std::end(MusicTracks);
    if (event.handle > 0) (isMusic ? musicVolumes : effectVolumes).push_back(event.arg);
  }
  // Start-up sets two effects to 255 and four tracks to 183. The last sound event must play the
  // opening track looped.
  EXPECT_EQ(effectVolumes, (std::vector<int>{255, 255}));
  EXPECT_EQ(musicVolumes, (std::vector<int>{183, 183, 183, 183}));
  const KitTestSoundEvent& last = KitTestSoundLog().back();
  EXPECT_EQ(last.kind, KitTestSoundEvent::kPlay);
  EXPECT_EQ(last.handle, MusicTracks[kMusicOpening]);
  EXPECT_EQ(last.arg, kKitPlayLoop);
  KitShutDown();
}

// Each test starts the game with the No answer and shuts the kit down afterwards.
class FramePassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareHeadlessRun(kKitIdNo);
    ASSERT_EQ(StartUpGame(), 0);
  }
  void TearDown() override { KitShutDown(); }
  ShippedDataDir data_;
};

TEST_F(FramePassTest, ActionStartDrawsNoSceneAndBecomesAction) {
  // A single pass moves action-start to action and draws nothing, so both probes read the grey 128
  // clear colour.
  SceneState = kSceneActionStart;
  ASSERT_TRUE(RunFramePass());
  KitPresentFrame();
  EXPECT_EQ(SceneState, kSceneAction);
  EXPECT_EQ(PixelAt(320, 240), (Rgb{128, 128, 128}));  // the clear colour only
  EXPECT_EQ(PixelAt(5, 5), (Rgb{128, 128, 128}));
}

// The new-game pass puts the player back at the start with 0 turns and marks enemy slots absent,
// but keeps the facing. Its transition step moves the lock from 60 to 59 and lands on the title.
TEST_F(FramePassTest, NewGameResetsAndReturnsToTheTitleWithTheLockStepped) {
  Player.x = 40;
  Player.y = 41;
  Player.turns = 77;
  Player.dir = kFacingLeft;
  for (Enemy_On_Stage& enemy : Enemies) enemy.state = kEnemyActive;
  SceneState = kSceneNewGame;
  SwitchCountdown = 0;
  InputLock = 60;
  ASSERT_TRUE(RunFramePass());
  KitPresentFrame();
  EXPECT_EQ(SceneState, kSceneTitle);
  EXPECT_EQ(InputLock, 59);
  EXPECT_EQ(PixelAt(320, 240), (Rgb{128, 128, 128}));
  EXPECT_EQ(Player.x, kPlayerStartX);
  EXPECT_EQ(Player.y, kPlayerStartY);
  EXPECT_EQ(Player.turns, 0);
  EXPECT_EQ(Player.dir, kFacingLeft);  // the facing of the last game is kept
  EXPECT_EQ(Enemies[0].state, kEnemyAbsent);
  EXPECT_EQ(Enemies[63].state, kEnemyAbsent);
}

TEST_F(FramePassTest, ResultInputNeedsAFreshPressOnceUnlocked) {
  SceneState = kSceneResult;
  SwitchCountdown = 0;
  InputLock = 0;
  KitTestSetKey(kKitKeyZ, true);
  KeyCount[kKitKeyZ] = 30;  // held since the stage: the next refresh reads 31
  KitPumpMessages();
  RunResultInput();
  // A key counted past 1 is held, not fresh, so no scene is asked for.
  EXPECT_EQ(NextScene, 0);
  EXPECT_EQ(SwitchCountdown, 0);

  // Releasing and pressing again gives a count of 1. That press asks for a new game, starts the
  // countdown and lock, and requests a fade.
  KitTestSetKey(kKitKeyZ, false);
  KitPumpMessages();
  RunResultInput();
  KitTestSetKey(kKitKeyZ, true);
  KitPumpMessages();
  RunResultInput();
  EXPECT_EQ(NextScene, kSceneNewGame);
  EXPECT_EQ(SwitchCountdown, kSwitchFrames);
  EXPECT_EQ(InputLock, kSwitchLockFrames);
  EXPECT_EQ(FadeRequest, 1);
}

TEST_F(FramePassTest, ResultInputIgnoresPressesWhileLocked) {
  // With the lock at 3, the result input does not even refresh the pad count, so PadCount stays 0
  // while Z is down.
  SwitchCountdown = 0;
  InputLock = 3;
  KitTestSetKey(kKitKeyZ, true);
  KitPumpMessages();
  RunResultInput();
  EXPECT_EQ(PadCount[PadConfig.Z], 0);  // not even refreshed
  EXPECT_EQ(SwitchCountdown, 0);
}

// ---- What start-up sets that a player sees, on the shipped pictures ----

class StartUpLooks : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(game_.started()); }
  HeadlessGame game_{7};
};

// Every sprite of the castle and the mini-game drawn with transparency on shows the ground
// wherever it is key green: no green fringe round any figure.
TEST_F(StartUpLooks, KeyGreenIsClearInEverySprite) {
  InitAction();  // the mini-game's pictures too
  std::vector<int> sprites = {King.image,    ExclamationImage, SushiImage, TimeItemImage,
                              ShurikenImage, KunaiImage,       BombImage};
  sprites.insert(sprites.end(), std::begin(Player.images), std::end(Player.images));
  sprites.insert(sprites.end(), std::begin(EnemyImages), std::end(EnemyImages));
  sprites.insert(sprites.end(), std::begin(ActionPlayerImages), std::end(ActionPlayerImages));
  constexpr int kSide = 32;
  const Rgb kGround = {10, 20, 30}, kGreen = {0, 255, 0};
  // Fills a 32-pixel square with kGround, then draws the sprite stretched over it, either solid or
  // with transparency, and returns its pixels row by row.
  const auto drawn = [&](int image, int transparent) {
    KitFillBox(0, 0, kSide, kSide, KitPackColour(kGround.r, kGround.g, kGround.b), kKitFilled);
    KitDrawImageStretched(0, 0, kSide, kSide, image, transparent);
    KitPresentFrame();
    std::vector<Rgb> pixels;
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) pixels.push_back(PixelAt(x, y));
    }
    return pixels;
  };
  int keyed = 0;
  for (int image : sprites) {
    ASSERT_GT(image, 0);
    const std::vector<Rgb> solid = drawn(image, kKitSolid);
    const std::vector<Rgb> clear = drawn(image, kKitTransparent);
    int green = 0;
    for (size_t i = 0; i < solid.size(); ++i) {
      // A pixel that is key green when drawn solid must show the ground when drawn transparent.
      // keyed counts such pixels across all sprites, to prove the key is really used.
      if (solid[i] == kGreen && !(clear[i] == kGround)) ++green;
      if (solid[i] == kGreen) ++keyed;
    }
    EXPECT_EQ(green, 0) << "image " << image << " shows key green";
  }
  EXPECT_GT(keyed, 0);  // the shipped sprites do use the key
}

// Each font as tall as the size it was made for: the result's and the banner's texts large.
TEST_F(StartUpLooks, EveryFontHasItsSize) {
  // The pixel size expected for each font slot. Each slot is compared against a reference font
  // made with that size and the same other arguments.
  const int sizes[kFontSlots] = {28, 28, 64, 28, 50, 28};
  const auto textHeight = [](int font) {
    KitFillBox(0, 0, 300, 100, KitPackColour(0, 0, 0), kKitFilled);
    KitDrawTextFormatted(0, 0, KitPackColour(255, 255, 255), font, "寿司");
    KitPresentFrame();
    int top = -1, bottom = -1;
    // The first and last rows in which any even column has red of at least 128 bound the text. The
    // height is their difference.
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 300; x += 2) {
        if (PixelAt(x, y).r < 128) continue;
        if (top < 0) top = y;
        bottom = y;
        break;
      }
    }
    return bottom - top;
  };
  for (int slot = 0; slot < kFontSlots; ++slot) {
    const int reference =
        KitCreateFont(nullptr, sizes[slot], 5, kKitFontAntialiased, -1, -1, 0, -1);
    EXPECT_EQ(textHeight(Fonts[slot]), textHeight(reference)) << "font " << slot;
  }
}

}  // namespace
