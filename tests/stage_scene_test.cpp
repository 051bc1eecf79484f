// The castle stage frame by frame: the gate, the turn and its consequences, the encounter
// countdown and the music, driven through the real kit with scripted keys.
#include "game/stage_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/characters.h"
#include "game/enemies.h"
#include "game/floor_data.h"
#include "game/frame_loop.h"
#include "game/input.h"
#include "game/player.h"
#include "game/stage.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/support/stage_fixture.h"
#include "tests/support/test_support.h"

namespace {

// Handles that name no loaded sound: the kit logs the calls all the same.
constexpr int kKillSound = 100;
constexpr int kEncounterSound = 101;
constexpr int kStageMusic = 201;
constexpr int kEscapeMusic = 202;

// The sound calls since the last clear, as "play <handle> <type> <from start>" and "stop <handle>".
std::vector<std::string> SoundCalls() {
  std::vector<std::string> calls;
  for (const KitTestSoundEvent& event : KitTestSoundLog()) {
    if (event.kind == KitTestSoundEvent::kPlay) {
      calls.push_back("play " + std::to_string(event.handle) + " " + std::to_string(event.arg) +
                      " " + std::to_string(event.fromStart));
    } else if (event.kind == KitTestSoundEvent::kStop) {
      calls.push_back("stop " + std::to_string(event.handle));
    }
  }
  return calls;
}

std::string Play(int handle, int type) {
  return "play " + std::to_string(handle) + " " + std::to_string(type) + " 1";
}
std::string Stop(int handle) { return "stop " + std::to_string(handle); }

struct Square_Code {
  int x, y, code;
};

// A floor's map file: floor everywhere but the given squares.
std::string MapCsv(const std::vector<Square_Code>& squares) {
  int map[kMapSize][kMapSize];
  for (auto& column : map) {
    for (int& square : column) square = kSquareFloor;
  }
  for (const Square_Code& square : squares) map[square.x][square.y] = square.code;
  std::string text;
  for (int y = 0; y < kMapSize; ++y) {
    for (int x = 0; x < kMapSize; ++x)
      text += std::to_string(map[x][y]) + (x + 1 < kMapSize ? "," : "\r\n");
  }
  return text;
}

// A floor's enemy list: the given lines first, then enemies out of the way in the corner.
std::string EnemyCsv(int count, const std::vector<std::string>& lines) {
  std::string text = "x,y,kind,dir\r\n";
  for (int k = 0; k < count; ++k) {
    text += (k < static_cast<int>(lines.size()) ? lines[k] : "63,63,0,3") + "\r\n";
  }
  return text;
}

class StageScene : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kit_.started());
    FillMap(kSquareFloor);
    for (Enemy_On_Stage& enemy : Enemies) enemy = Enemy_On_Stage();
    Player.x = 20;
    Player.y = 20;
    Player.dir = kFacingDown;
    Player.moved = 0;
    Player.turns = 0;
    Stage.Floor = 1;
    Stage.Phase = 0;
    Stage.Spotted = 0;
    SceneState = kSceneStage;
    FadeRequest = 0;
    SwitchCountdown = 0;
    InputLock = 0;
    NextScene = kSceneStage;
    HowToPlayRequest = 0;
    SoundEffects[kSoundKill] = kKillSound;
    SoundEffects[kSoundEncounter] = kEncounterSound;
    MusicTracks[kMusicStage] = kStageMusic;
    MusicTracks[kMusicEscape] = kEscapeMusic;
    ReleaseKeys();
    KitTestClearSoundLog();
  }

  // Every key up, and the hold counters back to 0.
  static void ReleaseKeys() {
    KitTestReleaseAllKeys();
    KitPumpMessages();
    UpdateStatePad();
  }

  // The scene's pass with these keys down (and no others) since the last pump.
  static void RunScene(const std::vector<int>& keys = {}) {
    KitTestReleaseAllKeys();
    for (int key : keys) KitTestSetKey(key, true);
    KitPumpMessages();
    UpdateStageScene();
  }

  // A whole pass as the frame loop runs it; the fade takes the request. True if the
  // scene asked for a fade in this pass.
  static bool Frame(const std::vector<int>& keys = {}) {
    FadeRequest = 0;
    RunScene(keys);
    const bool fadeRequested = FadeRequest == 1;
    StepTransitions();
    return fadeRequested;
  }

  static void ExpectUsualSwitch(int nextScene) {
    EXPECT_EQ(FadeRequest, 1);
    EXPECT_EQ(SwitchCountdown, kSwitchFrames);
    EXPECT_EQ(InputLock, kSwitchLockFrames);
    EXPECT_EQ(NextScene, nextScene);
  }

  static void ExpectEncounterStarted() {
    EXPECT_EQ(Stage.Spotted, 1);
    EXPECT_EQ(SwitchCountdown, 1800);
    EXPECT_EQ(InputLock, 100);
    EXPECT_EQ(NextScene, kSceneActionStart);
  }

 private:
  HeadlessKit kit_;
};

TEST_F(StageScene, LogicRunsOnlyWithoutCountdownAndWithTheLockAt0Or59) {
  struct Gate_Case {
    int countdown, lock;
    bool runs;
  };
  const Gate_Case cases[] = {{0, 0, true},  {0, 59, true},   {0, 58, false}, {0, 60, false},
                             {0, 1, false}, {0, 100, false}, {1, 0, false},  {19, 59, false}};
  for (const Gate_Case& c : cases) {
    SetUp();
    Stage.OffX = 1234;
    SwitchCountdown = c.countdown;
    InputLock = c.lock;
    RunScene({kKitKeyRight});
    EXPECT_EQ(Player.x, c.runs ? 21 : 20) << c.countdown << "/" << c.lock;
    EXPECT_EQ(Stage.OffX == 1234, !c.runs) << c.countdown << "/" << c.lock;  // the view too
    EXPECT_EQ(Player.moved, 0);
  }
}

TEST_F(StageScene, HowToPlayStopsTheTurnButNotTheViewOrTheSighting) {
  HowToPlayRequest = 1;
  Enemy_On_Stage& turner = PlaceEnemy(1, 30, 30, kEnemyClockwise, kFacingDown);
  PlaceEnemy(2, 20, 19, kEnemyStill, kFacingDown);
  RunScene({kKitKeyX});
  EXPECT_EQ(turner.dir, kFacingDown);  // no turn taken
  EXPECT_EQ(Stage.OffX, 320 - Stage.TileSize * 20);
  ExpectEncounterStarted();
}

TEST_F(StageScene, RefusedStepIsNoTurnButAWaitIs) {
  Stage.Map[21][20] = kSquareWall;
  Enemy_On_Stage& turner = PlaceEnemy(1, 30, 30, kEnemyClockwise, kFacingDown);
  Frame({kKitKeyRight});
  EXPECT_EQ(Player.dir, kFacingRight);
  EXPECT_EQ(turner.dir, kFacingDown);
  Frame({});
  Frame({kKitKeyX});
  EXPECT_EQ(turner.dir, kFacingLeft);
}

TEST_F(StageScene, KillOnFloorTwoOpensTheEscapeInTheSameTurn) {
  Stage.Floor = 2;
  Stage.Map[7][5] = kSquareTatami;
  Player.x = 7;
  Player.y = 4;
  const Map_Square opened[] = {{1, 12}, {2, 12}, {1, 18}, {2, 18}};
  const Map_Square walled[] = {{6, 12}, {7, 12}, {8, 12}};
  for (const Map_Square& square : opened) Stage.Map[square.x][square.y] = kSquareWall;
  RunScene({kKitKeyDown});
  EXPECT_EQ(Stage.Phase, 1);
  ExpectUsualSwitch(kSceneStage);
  for (const Map_Square& square : opened) EXPECT_EQ(Stage.Map[square.x][square.y], kSquareFloor);
  for (const Map_Square& square : walled) EXPECT_EQ(Stage.Map[square.x][square.y], kSquareWall);
  EXPECT_EQ(SoundCalls(),
            (std::vector<std::string>{Stop(kStageMusic), Play(kKillSound, kKitPlayBackground)}));
  EXPECT_EQ(Player.turns, 0);  // the killing step still counts for nothing
}

TEST_F(StageScene, TatamiOnFloorOneKillsWithoutTheMapChangesAndOnlyOnce) {
  Stage.Map[20][21] = kSquareTatami;
  Stage.Map[1][12] = kSquareWall;
  RunScene({kKitKeyDown});
  EXPECT_EQ(Stage.Phase, 1);
  EXPECT_EQ(Stage.Map[1][12], kSquareWall);
  EXPECT_EQ(Stage.Map[7][12], kSquareFloor);

  SetUp();
  Stage.Phase = 1;
  Stage.Map[20][21] = kSquareTatami;
  RunScene({kKitKeyDown});
  EXPECT_EQ(FadeRequest, 0);
  EXPECT_TRUE(SoundCalls().empty());
}

TEST_F(StageScene, ExitLeadsToTheResultOnlyDuringTheEscape) {
  Stage.Map[21][20] = kSquareExit;
  RunScene({kKitKeyRight});
  EXPECT_EQ(NextScene, kSceneStage);
  EXPECT_EQ(SwitchCountdown, 0);

  SetUp();
  Stage.Phase = 1;
  Stage.Map[21][20] = kSquareExit;
  RunScene({kKitKeyRight});
  ExpectUsualSwitch(kSceneResult);
  EXPECT_EQ(SoundCalls(), (std::vector<std::string>{Stop(kStageMusic), Stop(kEscapeMusic)}));
  EXPECT_EQ(Player.turns, 1);
}

TEST_F(StageScene, SightingOnTheExitPrevailsAndAWaitThereLeavesLater) {
  Stage.Phase = 1;
  Stage.Map[21][20] = kSquareExit;
  Enemy_On_Stage& watcher = PlaceEnemy(1, 22, 20, kEnemyStill, kFacingLeft);
  RunScene({kKitKeyRight});
  ExpectEncounterStarted();
  EXPECT_EQ(FadeRequest, 1);  // the exit's request stands
  EXPECT_EQ(SoundCalls(),
            (std::vector<std::string>{Stop(kStageMusic), Stop(kEscapeMusic), Stop(kStageMusic),
                                      Stop(kEscapeMusic), Play(kEncounterSound, kKitPlayLoop)}));

  // Back from the mini-game, which removed the watcher: a wait on the exit leaves.
  watcher.state = kEnemyAbsent;
  Stage.Spotted = 0;
  SwitchCountdown = 0;
  InputLock = 0;
  FadeRequest = 0;
  NextScene = kSceneStage;
  RunScene({kKitKeyX});
  ExpectUsualSwitch(kSceneResult);
}

struct Countdown_Case {
  const char* name;
  std::vector<int> zFrames;  // frames after the sighting with Z down; -1 is the frame before it
  int fadeFrame, leaveFrame;
};

TEST_F(StageScene, EncounterCountdownFadesAndRemovesTheSpotters) {
  const Countdown_Case cases[] = {
      {"no Z", {}, 1780, 1798},
      {"Z cuts to 60", {100}, 140, 158},
      {"Z in the sighting's own frame", {0}, 40, 58},
      {"Z held since before the sighting", {-1, 0, 1, 2}, 1780, 1798},
      {"Z with 61 left", {1739}, 1779, 1797},
      {"Z with 60 left", {1740}, 1780, 1798},
  };
  for (const Countdown_Case& c : cases) {
    SetUp();
    // Floor only round the ninja: the thousands of frames draw a few squares, not the castle.
    FillMap(kSquareVoid);
    for (int x = 15; x <= 25; ++x) {
      for (int y = 15; y <= 25; ++y) Stage.Map[x][y] = kSquareFloor;
    }
    auto zDown = [&c](int frame) {
      for (int z : c.zFrames) {
        if (z == frame) return true;
      }
      return false;
    };
    Enemy_On_Stage& spotter = PlaceEnemy(3, 20, 21, kEnemyStill, kFacingUp);
    Enemy_On_Stage& other = PlaceEnemy(4, 30, 30, kEnemyClockwise, kFacingDown);
    spotter.state = kEnemyAbsent;  // steps in after the frame before the sighting
    Frame(zDown(-1) ? std::vector<int>{kKitKeyZ} : std::vector<int>{});
    spotter.state = kEnemyActive;

    int fadeFrame = -1, leaveFrame = -1;
    for (int frame = 0; SceneState == kSceneStage && frame < 2000; ++frame) {
      // Fresh presses of Right in every other frame: nobody may move while the alarm runs.
      std::vector<int> keys;
      if (zDown(frame)) keys.push_back(kKitKeyZ);
      if (frame % 2 == 1) keys.push_back(kKitKeyRight);
      const bool fade = Frame(keys);
      if (frame == 0) {
        EXPECT_EQ(Stage.Spotted, 1) << c.name;
        KitTestClearSoundLog();
      }
      if (fade) fadeFrame = frame;
      if (spotter.state == kEnemyAbsent && leaveFrame < 0) {
        leaveFrame = frame;
        EXPECT_EQ(SoundCalls(), std::vector<std::string>{Stop(kEncounterSound)}) << c.name;
        EXPECT_EQ(other.state, kEnemyActive) << c.name;
        EXPECT_EQ(SceneState, kSceneActionStart) << c.name;  // switched at the end of this pass
      }
    }
    EXPECT_EQ(fadeFrame, c.fadeFrame) << c.name;
    EXPECT_EQ(leaveFrame, c.leaveFrame) << c.name;
    // Nobody moved while the alarm ran.
    EXPECT_EQ(Player.x, 20) << c.name;
    EXPECT_EQ(other.dir, kFacingDown) << c.name;
  }
}

TEST_F(StageScene, MusicCuesInTheLastLockedFrame) {
  struct Cue_Case {
    int lock, phase, x, y;
    std::vector<std::string> calls;
  };
  const Cue_Case cases[] = {
      {1, 0, 16, 2, {Play(kStageMusic, kKitPlayLoop)}},
      {1, 1, 7, 5, {Stop(kStageMusic), Play(kEscapeMusic, kKitPlayLoop)}},
      {2, 0, 16, 2, {}},
      {0, 0, 16, 2, {}},
      {1, 0, 17, 2, {}},
      {1, 0, 7, 5, {}},
      {1, 1, 16, 2, {}},
  };
  for (const Cue_Case& c : cases) {
    SetUp();
    InputLock = c.lock;
    Stage.Phase = c.phase;
    Player.x = c.x;
    Player.y = c.y;
    RunScene();
    EXPECT_EQ(SoundCalls(), c.calls) << c.lock << " " << c.phase << " " << c.x << "," << c.y;
  }
}

class StairsScene : public StageScene {
 protected:
  void SetUp() override {
    StageScene::SetUp();
    // Floor 1's stairs at (20, 20) lead to (18, 26) on floor 2, whose stairs lead back
    // to (18, 20) on floor 1.
    data_.WriteFile("sound/stage.csv", MapCsv({{20, 20, kSquareStairs}}));
    data_.WriteFile("sound/stage2.csv", MapCsv({{18, 26, kSquareStairs}, {1, 12, kSquareWall}}));
    data_.WriteFile("sound/enemy.csv", EnemyCsv(24, {"40,40,1,0"}));
    data_.WriteFile("sound/enemy2.csv", EnemyCsv(34, {"50,50,2,0"}));
    ChangeFloor(1);
  }

  TempDataDir data_;
};

TEST_F(StairsScene, StairsLeadBothWaysAndLoadTheFloorsEnemies) {
  Player.x = 19;
  RunScene({kKitKeyRight});
  EXPECT_EQ(Stage.Floor, 2);
  EXPECT_EQ(Player.x, 18);
  EXPECT_EQ(Player.y, 26);
  ExpectUsualSwitch(kSceneStage);
  EXPECT_EQ(Enemies[1].x, 50);
  EXPECT_EQ(Enemies[1].dir, kFacingDown);  // the turn was taken on the floor left behind
  EXPECT_EQ(Enemies[34].state, kEnemyActive);
  EXPECT_EQ(Stage.Map[1][12], kSquareWall);  // no escape yet

  SwitchCountdown = 0;
  InputLock = 0;
  FadeRequest = 0;
  RunScene({kKitKeyX});  // a wait on the stairs takes them again
  EXPECT_EQ(Stage.Floor, 1);
  EXPECT_EQ(Player.x, 18);
  EXPECT_EQ(Player.y, 20);
  ExpectUsualSwitch(kSceneStage);
  EXPECT_EQ(Enemies[1].x, 40);
  EXPECT_EQ(Enemies[1].dir, kFacingDown);
  EXPECT_EQ(Enemies[25].state, kEnemyAbsent);
}

TEST_F(StairsScene, NewFloorsSquareAndEnemiesCountInTheSameTurn) {
  // Floor 2's landing square is the tatami, watched by one of floor 2's enemies.
  data_.WriteFile("sound/stage2.csv", MapCsv({{18, 26, kSquareTatami}}));
  data_.WriteFile("sound/enemy2.csv", EnemyCsv(34, {"18,27,0,3"}));
  Player.x = 19;
  RunScene({kKitKeyRight});
  EXPECT_EQ(Stage.Floor, 2);
  EXPECT_EQ(Stage.Phase, 1);
  EXPECT_EQ(Stage.Map[7][12], kSquareWall);  // the escape's changes in the kill's turn
  ExpectEncounterStarted();
  EXPECT_EQ(Enemies[1].state, kEnemySpotter);
  EXPECT_EQ(SoundCalls(),
            (std::vector<std::string>{Stop(kStageMusic), Play(kKillSound, kKitPlayBackground),
                                      Stop(kStageMusic), Stop(kEscapeMusic),
                                      Play(kEncounterSound, kKitPlayLoop)}));
}

TEST_F(StageScene, DrawsMapKingNinjaEnemiesAndPanelInThatOrder) {
  TempDataDir data;
  const Rgb ninja = {40, 90, 160};
  const Rgb king = {200, 180, 20};
  const Rgb enemy = {90, 30, 200};
  data.WriteFile("graph/ninja.png", BmpFile(128, 32, [&](int, int) { return ninja; }));
  data.WriteFile("graph/king.png", BmpFile(32, 32, [&](int, int) { return king; }));
  data.WriteFile("graph/enemy.png", BmpFile(128, 128, [&](int, int) { return enemy; }));
  data.WriteFile("graph/!.png", BmpFile(32, 32, [&](int, int) { return enemy; }));
  LoadKingImage();
  LoadPlayerImages();
  LoadEnemyImages();
  Fonts[kFontPanel] = 0;                          // the panel without its text
  for (int& image : Stage.TileImages) image = 0;  // squares show their box colour only

  // The gate is shut, so the view stays where it is set here.
  InputLock = 30;
  Stage.TileSize = 32;
  Stage.OffX = 0;
  Stage.OffY = 0;
  Stage.Floor = 2;
  Player.x = 8;
  Player.y = 5;
  PlaceEnemy(1, 9, 5, kEnemyStill, kFacingLeft);  // its view covers the ninja's square
  KitClearTarget(nullptr);
  RunScene();
  KitPresentFrame();

  const Rgb mapFloor = {155, 0, 0};
  EXPECT_EQ(PixelAt(10 * 32 + 16, 5 * 32 + 16), mapFloor);
  EXPECT_EQ(PixelAt(7 * 32 + 16, 5 * 32 + 16), king);
  const Rgb lit = PixelAt(8 * 32 + 16, 5 * 32 + 16);
  EXPECT_GT(lit.r, ninja.r) << ToString(lit);  // the enemy's view lies over the ninja
  EXPECT_GT(lit.g, ninja.g) << ToString(lit);
  EXPECT_EQ(PixelAt(9 * 32 + 16, 5 * 32 + 16), enemy);
  EXPECT_EQ(PixelAt(80, 20), (Rgb{225, 225, 225}));  // the panel over the map
}

}  // namespace
