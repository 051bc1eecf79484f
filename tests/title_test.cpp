// The title screen: the start prompt's pulse, the press and the loader.
#include "game/title.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/fade.h"
#include "game/frame_loop.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/support/fixture_pictures.h"
#include "tests/support/test_support.h"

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

// ---- The title on the headless kit, with scripted input ----

constexpr Rgb kTitleBlue = {0, 0, 200};
constexpr Rgb kPromptRed = {200, 0, 0};
constexpr int kGrey = 128;
constexpr int kOpeningMusic = 41;  // a handle to recognise in the sound log
// Inside the prompt, clear of its key square; and inside the title's key square.
constexpr int kPromptX = 300, kPromptY = 400;

class TitleScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kit_.started());
    KitSetClearColour(kGrey, kGrey, kGrey);
    KitSetColourKey(0, 255, 0);
    ASSERT_TRUE(WriteKeyedPicture("graph/title.png", 640, 480, kTitleBlue, 40));
    ASSERT_TRUE(WriteKeyedPicture("graph/gamestart.png", 180, 60, kPromptRed, 10));
    ResetTitleLogo();
    LoadTitleImages();
    ASSERT_TRUE(KitTestMessageBoxLog().empty());
    MusicTracks[kMusicOpening] = kOpeningMusic;
    SceneState = kSceneTitle;
    KitTestClearSoundLog();
  }
  // One pass of the loop as RunGame runs it, and its present. With `probeBlendMode`, the
  // pass must leave opaque mode on.
  void RunFrame(bool probeBlendMode = false) {
    KitPumpMessages();
    ASSERT_TRUE(RunFramePass());
    if (probeBlendMode) {
      EXPECT_TRUE(PresentAndProbeOpaqueMode());
    } else {
      KitPresentFrame();
    }
  }
  static int CountSoundCalls(KitTestSoundEvent::Kind kind) {
    const std::vector<KitTestSoundEvent>& log = KitTestSoundLog();
    return static_cast<int>(std::count_if(log.begin(), log.end(), [kind](const auto& event) {
      return event.kind == kind && event.handle == kOpeningMusic;
    }));
  }

  TempDataDir folder_;
  HeadlessKit kit_;
};

TEST_F(TitleScreen, PromptPulsesFromAlpha249InACycleOf86Frames) {
  std::vector<Rgb> prompt;
  for (int frame = 0; frame < 2 * 86; ++frame) {
    RunFrame(frame == 0);  // opaque again after the prompt
    prompt.push_back(PixelAt(kPromptX, kPromptY));
  }
  int amount = 0;
  for (int frame = 0; frame < 86; ++frame) {
    amount += (frame < 43) ? 6 : -6;  // 6 .. 258, then 252 .. 0
    const int alpha = std::clamp(255 - amount, 0, 255);
    EXPECT_LE(std::abs(prompt[frame].r - kPromptRed.r * alpha / 255), 2) << frame;
    EXPECT_LE(std::abs(prompt[frame].b - kTitleBlue.b * (255 - alpha) / 255), 2) << frame;
    EXPECT_EQ(prompt[frame + 86], prompt[frame]) << frame;
  }
  EXPECT_EQ(prompt[42], kTitleBlue);  // amount 258: alpha -3 drawn as 0
  EXPECT_EQ(prompt[85], kPromptRed);  // amount 0: fully opaque
  // The pictures' key squares: the title's shows the clear colour, the prompt's the title.
  EXPECT_EQ(PixelAt(5, 5), (Rgb{kGrey, kGrey, kGrey}));
  EXPECT_EQ(PixelAt(232, 372), kTitleBlue);
}

TEST_F(TitleScreen, PressStartsTheStageNineteenFramesLaterWithoutAFade) {
  for (int frame = 0; frame < 5; ++frame) RunFrame();
  KitTestSetKey(kKitKeyZ, true);                       // pressed, then held throughout
  RunFrame();                                          // the frame of the press
  EXPECT_EQ(PixelAt(kPromptX, kPromptY), kTitleBlue);  // the prompt is gone at once
  EXPECT_EQ(HowToPlayRequest, 1);
  EXPECT_EQ(FadeRequest, 0);
  EXPECT_EQ(FadeState, kFadeIdle);
  EXPECT_EQ(CountSoundCalls(KitTestSoundEvent::kStop), 1);
  EXPECT_EQ(NextScene, kSceneStage);
  for (int after = 1; after <= 18; ++after) {
    ASSERT_EQ(SceneState, kSceneTitle) << "press + " << after;
    RunFrame();
    // Still the title, without its prompt (no how-to-play picture is loaded here).
    EXPECT_EQ(PixelAt(kPromptX, kPromptY), kTitleBlue) << "press + " << after;
  }
  EXPECT_EQ(SceneState, kSceneStage);  // the stage runs first in press + 19
  EXPECT_EQ(CountSoundCalls(KitTestSoundEvent::kStop), 1);
  EXPECT_EQ(CountSoundCalls(KitTestSoundEvent::kPlay), 0);
}

TEST_F(TitleScreen, ZHeldFromTheResultDoesNotStartAGame) {
  SceneState = kSceneResult;
  KitTestSetKey(kKitKeyZ, true);  // the result's press, held from then on
  RunFrame();
  ASSERT_EQ(NextScene, kSceneNewGame);
  int musicPass = -1;
  for (int pass = 1; pass <= 100; ++pass) {
    const int lockSeen = InputLock;  // what this pass's scene sees
    RunFrame();
    if (musicPass < 0 && CountSoundCalls(KitTestSoundEvent::kPlay) > 0) {
      musicPass = pass;
      EXPECT_EQ(lockSeen, 1);
      EXPECT_EQ(SceneState, kSceneTitle);
    }
  }
  EXPECT_EQ(musicPass, 78);  // the lock stands at 1 in press + 78
  ASSERT_FALSE(KitTestSoundLog().empty());
  const KitTestSoundEvent& play = KitTestSoundLog().back();
  EXPECT_EQ(play.kind, KitTestSoundEvent::kPlay);
  EXPECT_EQ(play.arg, kKitPlayLoop);
  EXPECT_EQ(play.fromStart, 1);
  // The held Z was seen by the title's refreshes from press + 79 on, but never as a press.
  EXPECT_EQ(SceneState, kSceneTitle);
  EXPECT_EQ(SwitchCountdown, 0);
  EXPECT_EQ(HowToPlayRequest, 0);
  EXPECT_FALSE(PixelAt(kPromptX, kPromptY) == kTitleBlue);  // the prompt is back
  // Released and pressed again: now it starts.
  KitTestSetKey(kKitKeyZ, false);
  RunFrame();
  KitTestSetKey(kKitKeyZ, true);
  RunFrame();
  EXPECT_EQ(HowToPlayRequest, 1);
  EXPECT_EQ(NextScene, kSceneStage);
}

// ---- The loader ----

struct Title_Load_Case {
  const char* name;
  bool titleFile;
  bool promptFile;
  bool messageShown;
  bool titleLoaded;
  int promptHandle;  // 7: kept from before; -1: failed; 0 means loaded (checked > 0)
};

TEST(LoadTitleImages, StopsAtTheFirstFailureWithOneMessage) {
  const Title_Load_Case cases[] = {
      {"both present", true, true, false, true, 0},
      {"title missing", false, true, true, false, 7},
      {"prompt missing", true, false, true, true, -1},
  };
  for (const Title_Load_Case& test : cases) {
    SCOPED_TRACE(test.name);
    TempDataDir folder;
    HeadlessKit kit;
    ASSERT_TRUE(kit.started());
    if (test.titleFile) {
      ASSERT_TRUE(WriteKeyedPicture("graph/title.png", 64, 48, kTitleBlue, 0));
    }
    if (test.promptFile) {
      ASSERT_TRUE(WriteKeyedPicture("graph/gamestart.png", 8, 8, kPromptRed, 0));
    }
    KitTestClearMessageBoxLog();
    PressStartPrompt.image = 7;  // a new game's earlier handle
    ResetTitleLogo();
    LoadTitleImages();
    const std::vector<std::string> expected = test.messageShown
                                                  ? std::vector<std::string>{"ロゴ画像読み込み失敗"}
                                                  : std::vector<std::string>{};
    EXPECT_EQ(KitTestMessageBoxLog(), expected);
    if (test.titleLoaded) {
      EXPECT_GT(TitleLogo.image, 0);
    } else {
      EXPECT_EQ(TitleLogo.image, -1);
    }
    if (test.promptHandle == 0) {
      EXPECT_GT(PressStartPrompt.image, 0);
    } else {
      EXPECT_EQ(PressStartPrompt.image, test.promptHandle);
    }
    EXPECT_EQ(TitleLogo.x, 0);
    EXPECT_EQ(TitleLogo.y, 0);
  }
}

}  // namespace
