// One whole game on the real program, headless, with the shipped data: start-up with the
// screen question answered No, the title, the how-to-play picture, floor 1 to the stairs,
// floor 2 to the king, an encounter played out in the mini-game, the escape through the
// changed map to the exit, the result, a new game, the title again and Esc.
//
// The route is not written down: every turn is worked out afresh from the live game (see
// castle_route.h), so the run follows the shipped castle wherever its maps change. The
// ninja keeps out of sight until the kill, then walks into a guard's view on purpose if he
// has not been seen yet: the run must play an encounter.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "game/action_scene.h"
#include "game/action_setup.h"
#include "game/characters.h"
#include "game/enemies.h"
#include "game/fade.h"
#include "game/frame_loop.h"
#include "game/stage.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/support/castle_route.h"
#include "tests/support/test_support.h"

namespace {

constexpr std::uint32_t kSeed = 20240611;
constexpr int kFrameBudget = 20000;  // far beyond a whole game: a stuck scene fails here

constexpr Rgb kBlack = {0, 0, 0};
constexpr Rgb kWhite = {255, 255, 255};
constexpr Rgb kClearGrey = {128, 128, 128};
constexpr Rgb kTurnPanelGround = {225, 225, 225};
constexpr int kTurnPanelX = 110, kTurnPanelY = 20;  // clear of the text
constexpr Rgb kActionPanelGround = {248, 238, 228};
constexpr int kActionPanelX = 154, kActionPanelY = 26;  // right of the sushi count
constexpr int kCentreX = 320, kCentreY = 240;

// Z during the alarm leaves this many frames before the mini-game.
constexpr int kAlarmCutFrames = 60;

// What an encounter costs: exactly five sushi win it for 20 turns less one for every 180
// frames it took; otherwise it costs 35 turns less 3 for each sushi.
int ExpectedCharge(int sushi, int time) { return sushi == 5 ? 20 - time / 180 : 35 - 3 * sushi; }
constexpr int kMostTurns = 3000;

class Playthrough : public ::testing::Test {
 protected:
  void SetUp() override {
    KitTestClearMessageBoxLog();
    KitTestEnableHeadless(true);
    KitTestSetRandomSeed(kSeed);
    KitTestSetMessageBoxAnswer(kKitIdNo);
    ASSERT_EQ(StartUpGame(), 0);
    started_ = true;
  }
  void TearDown() override {
    if (started_) KitShutDown();
  }

  // One pass of the loop as RunGame runs it: the pump, the pass and the present.
  bool RunFrame() {
    if (KitPumpMessages() != 0) {
      ADD_FAILURE() << "the window closed at frame " << frames_;
      return false;
    }
    if (!RunFramePass()) {
      ADD_FAILURE() << "the loop ended at frame " << frames_ << " in scene " << SceneState;
      return false;
    }
    KitPresentFrame();
    if (++frames_ >= kFrameBudget) {
      ADD_FAILURE() << "stuck in scene " << SceneState << " at " << ToString(PlayerPlace())
                    << ": countdown " << SwitchCountdown << ", lock " << InputLock << ", picture "
                    << HowToPlayRequest << ", spotted " << Stage.Spotted << ", fade " << FadeState;
      return false;
    }
    return true;
  }

  template <typename Condition>
  bool RunUntil(Condition condition) {
    while (!condition()) {
      if (!RunFrame()) return false;
    }
    return true;
  }

  // Down for one pass, up for the next: a fresh press.
  bool Press(int key) {
    KitTestSetKey(key, true);
    const bool ran = RunFrame();
    KitTestSetKey(key, false);
    return ran && RunFrame();
  }

  // Runs a requested fade to its black hold and checks the screen is black there.
  bool ExpectFadeToBlack(const char* what) {
    if (!RunUntil([] { return FadeState == kFadeHolding; })) return false;
    EXPECT_EQ(PixelAt(kCentreX, kCentreY), kBlack) << what;
    EXPECT_EQ(PixelAt(kTurnPanelX, kTurnPanelY), kBlack) << what;
    return true;
  }

  // The title as start-up leaves it, Z, and the how-to-play picture shown and dismissed.
  void StartFromTitle();
  // Turns until the phase's end: the kill, or the result screen after the exit.
  bool WalkPhase(int phase);
  bool TakeTurn();
  Boldness ChooseBoldness() const;
  // From the sighting back to the stage: the alarm cut with Z, the mini-game played to its
  // end, and its charge added to the turns.
  bool PlayEncounter();
  static void SteerForSushi();

  bool started_ = false;
  ShippedDataDir data_;
  Route_Finder route_;
  int frames_ = 0;
  int expectedTurns_ = 0;  // counted here turn by turn and charge by charge
  int escapeTurns_ = 0;
  int encounters_ = 0;
  std::string charges_;  // each encounter's, for the summary
  bool walkedSecretPassage_ = false;
  int closest_ = 0;       // nearest the goal this phase, in turns
  int stalledTurns_ = 0;  // turns since it was last bettered
};

void Playthrough::StartFromTitle() {
  ASSERT_EQ(KitTestMessageBoxLog().size(), 1u);
  EXPECT_NE(KitTestMessageBoxLog()[0].find("フルスクリーンにしますか？"), std::string::npos);
  EXPECT_FALSE(KitTestIsFullscreen());  // answered No
  ASSERT_TRUE(RunUntil([&] { return frames_ >= 5; }));
  EXPECT_EQ(SceneState, kSceneTitle);
  EXPECT_FALSE(PixelAt(kCentreX, kCentreY) == kClearGrey);  // the title picture covers it
  EXPECT_FALSE(PixelAt(kTurnPanelX, kTurnPanelY) == kTurnPanelGround);

  ASSERT_TRUE(Press(kKitKeyZ));
  EXPECT_EQ(HowToPlayRequest, 1);
  ASSERT_TRUE(RunUntil([] { return HowToPlayState == kHowToPlayShown; }));
  EXPECT_EQ(SceneState, kSceneStage);  // the picture covers the change of scene
  EXPECT_FALSE(PixelAt(kTurnPanelX, kTurnPanelY) == kTurnPanelGround);
  ASSERT_TRUE(RunFrame());
  ASSERT_EQ(HowToPlayState, kHowToPlayShown);  // it waits for Z
  ASSERT_TRUE(Press(kKitKeyZ));
  ASSERT_TRUE(RunUntil([] { return HowToPlayRequest == 0; }));
  EXPECT_EQ(PixelAt(kTurnPanelX, kTurnPanelY), kTurnPanelGround);
  EXPECT_EQ(PlayerPlace(), (Place{1, kPlayerStartX, kPlayerStartY}));
  EXPECT_EQ(Player.turns, 0);
}

// Out of sight until the kill; then, if no guard has seen him yet, into a guard's view. A
// ninja who has waited too long for a guard to look away walks on regardless.
Boldness Playthrough::ChooseBoldness() const {
  return BoldnessFor(encounters_ == 0 && Stage.Phase == kPhaseEscape, stalledTurns_);
}

bool Playthrough::TakeTurn() {
  const Place from = PlayerPlace();
  const int choice = route_.ChooseTurn(ChooseBoldness());
  if (choice < 0) {
    ADD_FAILURE() << "no way to the " << (Stage.Phase == kPhaseKingAlive ? "tatami" : "exit")
                  << " from " << ToString(from);
    return false;
  }
  Place to;
  route_.Follow(from, kTurnKeys[choice], &to);
  const bool counts = Stage.Phase == kPhaseEscape;  // the kill's own step is not counted
  if (!Press(kTurnKeys[choice].key)) return false;

  EXPECT_EQ(PlayerPlace(), to) << "from " << ToString(from);
  if (counts) {
    ++expectedTurns_;
    ++escapeTurns_;
  }
  EXPECT_EQ(Player.turns, expectedTurns_) << "after the turn to " << ToString(to);
  if (Stage.Phase == kPhaseEscape && Stage.Floor == 2) {
    for (const Map_Square& square : kEscapeOpenedSquares) {
      if (Player.x == square.x && Player.y == square.y) walkedSecretPassage_ = true;
    }
  }
  if (to.floor != from.floor && Stage.Spotted == 0) {
    if (!ExpectFadeToBlack("the stairs")) return false;
  }

  const int distance = route_.DistanceToGoal(PlayerPlace());
  if (distance < closest_) {
    closest_ = distance;
    stalledTurns_ = 0;
  } else {
    ++stalledTurns_;
  }
  return true;
}

bool Playthrough::WalkPhase(int phase) {
  closest_ = route_.DistanceToGoal(PlayerPlace());
  stalledTurns_ = 0;
  for (int turn = 0; turn < kMostTurns; ++turn) {
    while (!StageTakesATurn()) {
      if (phase == kPhaseKingAlive && Stage.Phase == kPhaseEscape) return true;
      if (phase == kPhaseEscape && SceneState == kSceneResult) return true;
      if (SceneState == kSceneStage && Stage.Spotted == 1) {
        if (!PlayEncounter()) return false;
        continue;
      }
      if (!RunFrame()) return false;
    }
    if (!TakeTurn()) return false;
    if (phase == kPhaseKingAlive && Stage.Phase == kPhaseEscape) return true;
  }
  ADD_FAILURE() << "still walking after " << kMostTurns << " turns, at " << ToString(PlayerPlace());
  return false;
}

void Playthrough::SteerForSushi() {
  const Action_Object* target = nullptr;
  double nearest = 0.0;
  for (const Action_Object& sushi : Sushi) {
    if (!sushi.Active) continue;
    const double dx = sushi.X - ActionPlayer.X, dy = sushi.Y - ActionPlayer.Y;
    if (target == nullptr || dx * dx + dy * dy < nearest) {
      target = &sushi;
      nearest = dx * dx + dy * dy;
    }
  }
  const double reach = ActionPlayer.R / 2;
  const bool found = target != nullptr;
  KitTestSetKey(kKitKeyLeft, found && target->X < ActionPlayer.X - reach);
  KitTestSetKey(kKitKeyRight, found && target->X > ActionPlayer.X + reach);
  KitTestSetKey(kKitKeyZ, found && target->Y < ActionPlayer.Y - ActionPlayer.R);
  KitTestSetKey(kKitKeyDown, found && target->Y > ActionPlayer.Y + ActionPlayer.R);
}

bool Playthrough::PlayEncounter() {
  ++encounters_;
  const int turnsBefore = Player.turns;
  if (!Press(kKitKeyZ)) return false;  // cuts the alarm's wait short
  EXPECT_LE(SwitchCountdown, kAlarmCutFrames);
  if (!RunUntil([] { return SceneState == kSceneActionStart; })) return false;
  if (!RunFrame()) return false;
  EXPECT_EQ(SceneState, kSceneAction);
  if (!ExpectFadeToBlack("the way into the mini-game")) return false;
  for (const Enemy_On_Stage& enemy : Enemies) EXPECT_NE(enemy.state, kEnemySpotter);
  if (!RunUntil([] { return FadeState == kFadeIdle; })) return false;
  EXPECT_EQ(PixelAt(kActionPanelX, kActionPanelY), kActionPanelGround);

  while (ActionEnded == 0) {
    SteerForSushi();
    if (!RunFrame()) return false;
  }
  KitTestReleaseAllKeys();
  const int charge = ExpectedCharge(SushiCount, ActionTime);
  charges_ += " " + std::to_string(charge);
  if (!RunUntil([] { return SceneState == kSceneStage; })) return false;
  expectedTurns_ += charge;
  EXPECT_EQ(Player.turns, turnsBefore + charge) << SushiCount << " sushi at time " << ActionTime;
  EXPECT_EQ(Stage.Spotted, 0);
  return true;
}

TEST_F(Playthrough, FromStartUpThroughAWholeGameAndBackToTheTitle) {
  ASSERT_NO_FATAL_FAILURE(StartFromTitle());

  // Floor 1 to the stairs, floor 2 to the king.
  ASSERT_TRUE(WalkPhase(kPhaseKingAlive));
  EXPECT_EQ(PlayerPlace(), (Place{2, kKingX, kKingY}));
  EXPECT_EQ(Player.turns, expectedTurns_);  // only encounters cost turns before the kill
  for (const Map_Square& square : kEscapeOpenedSquares) {
    EXPECT_EQ(Stage.Map[square.x][square.y], kSquareFloor);
  }
  for (const Map_Square& square : kEscapeWalledSquares) {
    EXPECT_EQ(Stage.Map[square.x][square.y], kSquareWall);
  }
  if (Stage.Spotted == 0) {
    ASSERT_TRUE(ExpectFadeToBlack("the kill"));
  }

  // The escape, by way of the passage the kill opened, to the exit.
  ASSERT_TRUE(WalkPhase(kPhaseEscape));
  EXPECT_GE(encounters_, 1);
  EXPECT_TRUE(walkedSecretPassage_);
  EXPECT_EQ(Player.turns, expectedTurns_);

  // The result, once its fade has cleared: the two lines of text in white.
  ASSERT_TRUE(RunUntil([] { return FadeState == kFadeIdle && InputLock == 0; }));
  EXPECT_EQ(SceneState, kSceneResult);
  EXPECT_FALSE(PixelAt(kTurnPanelX, kTurnPanelY) == kTurnPanelGround);
  auto whitePixels = [](int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) count += PixelAt(x, y) == kWhite;
    }
    return count;
  };
  EXPECT_GT(whitePixels(50, 240, 640, 320), 500) << "the line of success";
  EXPECT_GT(whitePixels(120, 340, 640, 420), 500) << "the turn total";
  std::printf("playthrough: %d turns of escape, encounters charging%s, total %d, %d frames\n",
              escapeTurns_, charges_.c_str(), Player.turns, frames_);

  // Z: a new game, and the title again.
  ASSERT_TRUE(Press(kKitKeyZ));
  ASSERT_TRUE(RunUntil([] { return SceneState == kSceneTitle && FadeState == kFadeIdle; }));
  EXPECT_EQ(Player.turns, 0);
  EXPECT_EQ(PlayerPlace(), (Place{1, kPlayerStartX, kPlayerStartY}));
  EXPECT_EQ(Stage.Phase, kPhaseKingAlive);
  EXPECT_FALSE(PixelAt(kCentreX, kCentreY) == kClearGrey);
  EXPECT_FALSE(PixelAt(kTurnPanelX, kTurnPanelY) == kTurnPanelGround);

  // Esc ends the loop before the frame is drawn.
  KitTestSetKey(kKitKeyEscape, true);
  ASSERT_EQ(KitPumpMessages(), 0);
  EXPECT_FALSE(RunFramePass());
}

// The whole program through RunGame, with its input scripted by frame: the start-up
// question, the title's Z, the stage, and Esc ending it with exit code 0.
TEST(PlaythroughExit, EscEndsTheProgramWithExitCodeZero) {
  ShippedDataDir data;
  KitTestClearMessageBoxLog();
  KitTestEnableHeadless(true);
  KitTestSetRandomSeed(kSeed);
  KitTestSetMessageBoxAnswer(kKitIdNo);
  KitTestScriptKey(10, kKitKeyZ, true);
  KitTestScriptKey(11, kKitKeyZ, false);
  KitTestScriptKey(90, kKitKeyEscape, true);
  EXPECT_EQ(RunGame(), 0);
  EXPECT_EQ(KitTestMessageBoxLog().size(), 1u);
  EXPECT_EQ(KitTestPresentedFrames(), 90);
  EXPECT_EQ(SceneState, kSceneStage);
}

}  // namespace
