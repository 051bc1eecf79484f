// The shipped data: every file the game names loads through the kit; the sounds loop
// seamlessly, never clip and keep music and effects balanced at the game's volumes; and the
// castle's two floors keep the rules the game relies on, down to a route a careful ninja can
// take unseen.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "game/action_draw.h"
#include "game/action_setup.h"
#include "game/characters.h"
#include "game/csv.h"
#include "game/enemies.h"
#include "game/floor_data.h"
#include "game/frame_loop.h"
#include "game/handles.h"
#include "game/stage.h"
#include "game/stage_scene.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/support/headless_game.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

std::string ReadShipped(const std::string& relativePath) {
  std::ifstream in(fs::path(DataDirPath()) / fs::u8path(relativePath), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Width and height from a PNG's header; {0, 0} for anything else.
std::array<int, 2> PngSize(const std::string& bytes) {
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0 || bytes.compare(12, 4, "IHDR") != 0) {
    return {0, 0};
  }
  auto word = [&](int at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return static_cast<int>(value);
  };
  return {word(16), word(20)};
}

// ----------------------------------------------------------------- pictures --

struct Picture {
  const char* path;
  int width, height;  // 0: any size up to the limits below
  int widest, tallest;
};

// Full pictures have their sizes; the rest must fit where the game draws them: the start
// prompt at (230, 370), the result banner at (120, 80) above the result text at y 240,
// and the small sprites that the mini-game scales by 1.5.
const Picture kPictures[] = {
    {"graph/title.png", 640, 480, 0, 0},        {"graph/操作説明.png", 640, 480, 0, 0},
    {"graph/wallpaper.png", 640, 480, 0, 0},    {"graph/ぴょんぴょん壁紙.png", 1320, 480, 0, 0},
    {"graph/enemy.png", 128, 128, 0, 0},        {"graph/ninja.png", 128, 32, 0, 0},
    {"graph/ninja_pyonpyon.png", 64, 32, 0, 0}, {"graph/gamestart.png", 0, 0, 410, 110},
    {"graph/リザルト.png", 0, 0, 520, 160},     {"graph/wall.png", 0, 0, 64, 64},
    {"graph/floor.png", 0, 0, 64, 64},          {"graph/ttm.png", 0, 0, 64, 64},
    {"graph/ttmr.png", 0, 0, 64, 64},           {"graph/ttml.png", 0, 0, 64, 64},
    {"graph/出口.png", 0, 0, 64, 64},           {"graph/stair.png", 0, 0, 64, 64},
    {"graph/staird.png", 0, 0, 64, 64},         {"graph/!.png", 0, 0, 64, 64},
    {"graph/king.png", 0, 0, 64, 64},           {"graph/スリケン.png", 0, 0, 48, 48},
    {"graph/クナイダート.png", 0, 0, 48, 48},   {"graph/ボム.png", 0, 0, 48, 48},
    {"graph/タイマー.png", 0, 0, 48, 48},       {"graph/寿司.png", 0, 0, 48, 48},
};

TEST(ShippedPictures, EveryPictureLoadsWithItsSize) {
  HeadlessKit kit;
  ASSERT_TRUE(kit.started());
  ShippedDataDir data;
  for (const Picture& picture : kPictures) {
    SCOPED_TRACE(picture.path);
    const std::array<int, 2> size = PngSize(ReadShipped(picture.path));
    if (picture.width > 0) {
      EXPECT_EQ(size[0], picture.width);
      EXPECT_EQ(size[1], picture.height);
    } else {
      EXPECT_GT(size[0], 0);
      EXPECT_GT(size[1], 0);
      EXPECT_LE(size[0], picture.widest);
      EXPECT_LE(size[1], picture.tallest);
    }
    EXPECT_GT(KitLoadImage(picture.path, 0), 0);
  }
}

TEST(ShippedPictures, SheetsCutIntoTheTilesTheGameAsksFor) {
  HeadlessKit kit;
  ASSERT_TRUE(kit.started());
  ShippedDataDir data;
  struct Sheet {
    const char* path;
    int count, across, down;
  };
  for (const Sheet& sheet : {Sheet{"graph/enemy.png", 16, 4, 4}, Sheet{"graph/ninja.png", 4, 4, 1},
                             Sheet{"graph/ninja_pyonpyon.png", 2, 2, 1}}) {
    SCOPED_TRACE(sheet.path);
    int handles[16] = {};
    ASSERT_EQ(
        KitLoadImageTiles(sheet.path, sheet.count, sheet.across, sheet.down, 32, 32, handles, 0),
        0);
    for (int i = 0; i < sheet.count; ++i) EXPECT_GT(handles[i], 0) << "tile " << i;
  }
}

// The figures stand on their squares with the square showing round them: the corner of a
// ninja tile is key green, so drawing it leaves the colour beneath, and its middle is drawn.
TEST(ShippedPictures, GreenIsTheTransparentColour) {
  HeadlessKit kit;
  ASSERT_TRUE(kit.started());
  ShippedDataDir data;
  KitSetColourKey(0, 255, 0);
  int ninja[4] = {};
  ASSERT_EQ(KitLoadImageTiles("graph/ninja.png", 4, 4, 1, 32, 32, ninja, 0), 0);
  KitSelectTarget(kKitBackBuffer);
  KitSetClearColour(128, 128, 128);
  KitClearTarget(nullptr);
  KitDrawImage(0, 0, ninja[0], 1);
  KitPresentFrame();
  EXPECT_EQ(PixelAt(0, 0), (Rgb{128, 128, 128}));
  EXPECT_FALSE(PixelAt(16, 12) == (Rgb{128, 128, 128}));
  EXPECT_FALSE(PixelAt(16, 12) == (Rgb{0, 255, 0}));
}

// Contrast of two colours as the web's accessibility guidelines measure it, 1 to 21.
double Luminance(const Rgb& colour) {
  auto linear = [](int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
}
double Contrast(const Rgb& a, const Rgb& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The mini-game's time left stays readable over the sky behind it wherever the scroll has
// taken the background picture, in each of its colours: blue, yellow in the last nine
// seconds, a red zero once the time is up. No sky serves blue and yellow well at once; the
// dark band there gives the best worst case of the three, and is the black of the
// platforms that may cross the text.
TEST(ShippedPictures, TheTimeTextReadsOverTheMiniGameSkyInEachColourAtEveryScroll) {
  constexpr Rgb kTimeColours[] = {{0, 0, 255}, {255, 255, 0}, {255, 0, 0}};
  constexpr double kReadableContrast = 2.4;
  HeadlessGame game;
  ASSERT_TRUE(game.started());
  InitAction();
  // Where the time text lands: the frame drawn over black without the background, on the
  // right half (the sushi count, blue too, sits in the panel on the left). The blue of the
  // start, with its two digits, is the widest; the yellow and red texts lie within it.
  const int wallpaper = ActionWallpaperImage;
  ActionWallpaperImage = 0;
  KitSetClearColour(0, 0, 0);
  KitClearTarget(nullptr);
  DrawAction();
  KitPresentFrame();
  int left = kScreenWidth, top = kScreenHeight, right = -1, bottom = -1;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = kScreenWidth / 2; x < kScreenWidth; ++x) {
      const Rgb pixel = PixelAt(x, y);
      if (pixel.r != 0 || pixel.g != 0 || pixel.b == 0) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  ASSERT_LT(left, right) << "no blue time text drawn";
  const std::array<int, 2> size = PngSize(ReadShipped("graph/ぴょんぴょん壁紙.png"));
  const int farthestScroll = size[0] - kScreenWidth;
  double worst = 21;
  Rgb worstColour{}, worstBehind{};
  for (int scroll = 0;; scroll = std::min(scroll + right - left, farthestScroll)) {
    KitClearTarget(nullptr);
    KitDrawImage(-scroll, 0, wallpaper, kKitTransparent);
    KitPresentFrame();
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        const Rgb behind = PixelAt(x, y);
        for (const Rgb& colour : kTimeColours) {
          const double contrast = Contrast(colour, behind);
          if (contrast < worst) worst = contrast, worstColour = colour, worstBehind = behind;
        }
      }
    }
    if (scroll == farthestScroll) break;
  }
  EXPECT_GE(worst, kReadableContrast)
      << ToString(worstColour) << " on " << ToString(worstBehind) << ", behind the time text at ("
      << left << ", " << top << ")-(" << right << ", " << bottom << ")";
}

// ------------------------------------------------------------------- sounds --

// Every sound the game plays: its file, and the length of one loop for those that the game
// loops (0: played once).
struct Shipped_Sound {
  const char* path;
  double loopSeconds;
};
const Shipped_Sound kSounds[] = {
    {"sound/おーぷにんぐ.ogg", 48.0},
    {"sound/Stage1 ミルタヴァ―修正.mp3", 40.0},
    {"sound/Stage2 ケスピオン.mp3", 40.0},
    {"sound/Action_ラグネリス.mp3", 36.0},
    {"sound/えんかうんと.ogg", 2.0},
    {"sound/se1.ogg", 0},
    {"graph/爆発.wav", 0},
    {"graph/アイテムゲット.wav", 0},
};
const char* const kAlarm = "sound/えんかうんと.ogg";
const char* const kMusicTheAlarmReplaces[] = {"sound/Stage1 ミルタヴァ―修正.mp3",
                                              "sound/Stage2 ケスピオン.mp3"};

constexpr int kMixerRate = 44100;
constexpr double kFullScale = 32768.0;
constexpr double kPeakCeilingDb = -1.0;
constexpr double kLoudnessWindowDb = 6.0;
constexpr double kAlarmAboveMusicDb = 3.0;                  // loud enough to alarm, not to drown
constexpr std::size_t kSilentGapFrames = kMixerRate / 100;  // 10 ms of silence: a gap
// A click is a step across the join larger than the steps of the wave right beside it.
constexpr int kJoinNeighbourhood = 16;  // frames, a third of a millisecond either side

double Decibels(double amplitude) { return 20.0 * std::log10(std::max(amplitude, 1e-9)); }

// A sound as the mixer holds it: interleaved signed 16-bit samples, two channels.
struct Decoded_Sound {
  std::vector<std::int16_t> samples;
  int channels = 0;
  std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
  double at(std::size_t frame, int channel) const {
    return samples[frame * channels + channel] / kFullScale;
  }
  double Peak() const {
    double peak = 0;
    for (std::int16_t sample : samples) peak = std::max(peak, std::abs(sample) / kFullScale);
    return peak;
  }
  double Rms() const {
    double sum = 0;
    for (std::int16_t sample : samples) sum += (sample / kFullScale) * (sample / kFullScale);
    return samples.empty() ? 0 : std::sqrt(sum / samples.size());
  }
  // The longest run of frames that the mixer turns to silence at this mixer volume (it
  // scales by volume / 128 in integers), the loop's end and start taken as one run.
  std::size_t LongestSilence(int mixerVolume, int channel) const {
    std::size_t longest = 0, run = 0;
    for (std::size_t i = 0; i < frames() + kSilentGapFrames; ++i) {
      const int sample = samples[(i % frames()) * channels + channel];
      run = sample * mixerVolume / 128 == 0 ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    return longest;
  }
  double LargestStep(std::size_t first, std::size_t count, int channel) const {
    double step = 0;
    for (std::size_t frame = first + 1; frame < first + count; ++frame)
      step = std::max(step, std::abs(at(frame, channel) - at(frame - 1, channel)));
    return step;
  }
};

// The game started headless on the shipped data; each sound as the kit decoded it into the
// mixer's format, with the volume that the game gave it.
class ShippedSounds : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.started());
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
    ASSERT_EQ(frequency, kMixerRate);
    ASSERT_EQ(format, AUDIO_S16SYS);
    for (const KitTestSoundEvent& event : KitTestSoundLog()) {
      if (event.kind == KitTestSoundEvent::kVolume && event.handle > 0)
        volumes_[KitTestSoundPath(event.handle)] = event.arg;
    }
    for (const Shipped_Sound& sound : kSounds) {
      Decoded_Sound& decoded = sounds_[sound.path];
      decoded.channels = channels;
      decoded.samples = KitTestSoundSamples(KitLoadSound(sound.path, kSoundCopies, -1));
      ASSERT_FALSE(decoded.samples.empty()) << sound.path;
    }
  }
  // The mixer's volume (0..128) at the volume the game set; a sound never given one plays
  // at full.
  int MixerVolume(const std::string& path) const {
    const auto found = volumes_.find(path);
    return KitTestMixerVolume(found != volumes_.end() ? found->second : 255);
  }
  double Gain(const std::string& path) const { return MixerVolume(path) / 128.0; }
  double HeardRmsDb(const std::string& path) const {
    return Decibels(sounds_.at(path).Rms() * Gain(path));
  }
  bool IsMusic(const std::string& path) const { return Gain(path) < 1.0; }

  HeadlessGame game_;
  std::map<std::string, int> volumes_;
  std::map<std::string, Decoded_Sound> sounds_;
};

TEST_F(ShippedSounds, EverySoundLoadsThroughTheKit) {
  for (const Shipped_Sound& sound : kSounds)
    EXPECT_GT(KitLoadSound(sound.path, 1, -1), 0) << sound.path;
}

TEST_F(ShippedSounds, EveryLoopIsWholeAndJoinsWithoutGapOrClick) {
  for (const Shipped_Sound& sound : kSounds) {
    if (sound.loopSeconds == 0) continue;
    SCOPED_TRACE(sound.path);
    const Decoded_Sound& decoded = sounds_.at(sound.path);
    const auto frames = static_cast<std::size_t>(std::lround(sound.loopSeconds * kMixerRate));
    if (decoded.frames() != frames) {
      ADD_FAILURE() << decoded.frames() << " frames, not " << frames
                    << ": encoder padding or a lost tail";
      continue;
    }
    const std::size_t near = kJoinNeighbourhood;
    for (int channel = 0; channel < decoded.channels; ++channel) {
      EXPECT_LT(decoded.LongestSilence(MixerVolume(sound.path), channel), kSilentGapFrames)
          << "silent as heard, channel " << channel;
      const double join = std::abs(decoded.at(0, channel) - decoded.at(frames - 1, channel));
      const double around = std::max(decoded.LargestStep(0, near, channel),
                                     decoded.LargestStep(frames - near, near, channel));
      EXPECT_LE(join, around) << "a click where the loop joins, channel " << channel;
    }
  }
}

TEST_F(ShippedSounds, NothingClips) {
  double loudestMusic = 0, loudestEffect = 0;
  for (const auto& [path, decoded] : sounds_) {
    SCOPED_TRACE(path);
    EXPECT_LE(Decibels(decoded.Peak()), kPeakCeilingDb);
    double& loudest = IsMusic(path) ? loudestMusic : loudestEffect;
    loudest = std::max(loudest, decoded.Peak() * Gain(path));
  }
  // Music and an effect at their loudest moments together, as the mixer adds them.
  EXPECT_LT(loudestMusic + loudestEffect, 1.0);
}

TEST_F(ShippedSounds, MusicAndEffectsAreBalancedAtTheGamesVolumes) {
  ASSERT_TRUE(IsMusic(kMusicTheAlarmReplaces[0]));
  ASSERT_FALSE(IsMusic(kAlarm));
  for (const Shipped_Sound& music : kSounds) {
    if (!IsMusic(music.path)) continue;
    for (const Shipped_Sound& effect : kSounds) {
      if (IsMusic(effect.path)) continue;
      SCOPED_TRACE(std::string(music.path) + " against " + effect.path);
      EXPECT_LE(std::abs(HeardRmsDb(effect.path) - HeardRmsDb(music.path)), kLoudnessWindowDb);
    }
  }
  for (const char* music : kMusicTheAlarmReplaces) {
    EXPECT_LE(HeardRmsDb(kAlarm), HeardRmsDb(music) + kAlarmAboveMusicDb) << music;
  }
}

// ---------------------------------------------------------------- CSV files --

constexpr int kFloor1Enemies = 24;
constexpr int kFloor2Enemies = 34;

TEST(ShippedCastle, CsvFilesArePlainTextWithCrLfLines) {
  for (const char* path :
       {"sound/stage.csv", "sound/stage2.csv", "sound/enemy.csv", "sound/enemy2.csv"}) {
    SCOPED_TRACE(path);
    const std::string bytes = ReadShipped(path);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.back(), '\n');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      ASSERT_LT(static_cast<unsigned char>(bytes[i]), 0x80) << "byte " << i;
      if (bytes[i] == '\n') {
        ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "line end at byte " << i;
      }
      if (bytes[i] == '\r') {
        ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "lone CR at " << i;
      }
    }
  }
}

TEST(ShippedCastle, MapsAndEnemyListsHaveTheirShapes) {
  HeadlessKit kit;
  ShippedDataDir data;
  for (const char* path : {"sound/stage.csv", "sound/stage2.csv"}) {
    SCOPED_TRACE(path);
    Csv_Table table;
    LoadCsv(table, path);
    ASSERT_EQ(table.size(), 64u);
    for (const Csv_Row& row : table) {
      ASSERT_EQ(row.size(), 64u);
      for (const std::string& cell : row) {
        EXPECT_EQ(cell, std::to_string(CellValue(cell)));
        EXPECT_GE(CellValue(cell), 0);
        EXPECT_LE(CellValue(cell), 13);
      }
    }
  }
  for (auto [path, enemies] : {std::pair{"sound/enemy.csv", kFloor1Enemies},
                               std::pair{"sound/enemy2.csv", kFloor2Enemies}}) {
    SCOPED_TRACE(path);
    Csv_Table table;
    LoadCsv(table, path);
    ASSERT_EQ(table.size(), static_cast<std::size_t>(enemies + 1));
    for (std::size_t row = 1; row < table.size(); ++row) {
      ASSERT_EQ(table[row].size(), 4u) << "row " << row;
      for (const std::string& cell : table[row]) EXPECT_EQ(cell, std::to_string(CellValue(cell)));
    }
  }
}

// ------------------------------------------------------------ the castle --

constexpr int kSquares = kMapSize * kMapSize;
using Square_Set = std::bitset<kSquares>;

int Index(int x, int y) { return y * kMapSize + x; }
bool OnMap(int x, int y) { return x >= 0 && y >= 0 && x < kMapSize && y < kMapSize; }

struct Guard {
  int x, y, kind, dir;
};

// One floor as the game loads it, and as it stands during the escape.
struct Floor {
  int number = 0;
  int map[2][kMapSize][kMapSize] = {};  // by phase, [x][y]
  std::vector<Guard> guards;

  int Code(int phase, int x, int y) const { return OnMap(x, y) ? map[phase][x][y] : kSquareVoid; }
  bool Walkable(int phase, int x, int y) const {
    const int code = Code(phase, x, y);
    return code != kSquareVoid && code != kSquareWall;
  }
};

constexpr int kSteps[4][2] = {{0, 1}, {-1, 0}, {1, 0}, {0, -1}};

// Loads a floor through the game's own loader.
Floor LoadFloor(int number) {
  Floor floor;
  floor.number = number;
  ChangeFloor(number);
  for (int x = 0; x < kMapSize; ++x) {
    for (int y = 0; y < kMapSize; ++y) floor.map[0][x][y] = floor.map[1][x][y] = Stage.Map[x][y];
  }
  if (number == 2) {
    for (const Map_Square& s : kEscapeOpenedSquares) floor.map[1][s.x][s.y] = kSquareFloor;
    for (const Map_Square& s : kEscapeWalledSquares) floor.map[1][s.x][s.y] = kSquareWall;
  }
  for (const Enemy_On_Stage& enemy : Enemies) {
    if (enemy.state == kEnemyActive)
      floor.guards.push_back({enemy.x, enemy.y, enemy.kind, enemy.dir});
  }
  return floor;
}

// Every code-8 square that a wanderer starting on (x, y) could ever reach.
Square_Set WanderArea(const Floor& floor, int x, int y) {
  Square_Set area;
  std::vector<Map_Square> todo = {{x, y}};
  area.set(Index(x, y));
  while (!todo.empty()) {
    const Map_Square s = todo.back();
    todo.pop_back();
    for (const auto& step : kSteps) {
      const int nx = s.x + step[0], ny = s.y + step[1];
      if (floor.Code(0, nx, ny) == kSquareWander && !area.test(Index(nx, ny))) {
        area.set(Index(nx, ny));
        todo.push_back({nx, ny});
      }
    }
  }
  return area;
}

// Both floors, by number, loaded once for each test program.
Floor Floors[3];

class Castle : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    HeadlessKit kit;
    ShippedDataDir data;
    Floors[1] = LoadFloor(1);
    Floors[2] = LoadFloor(2);
  }
  static const Floor& Of(int number) { return Floors[number]; }
};

TEST_F(Castle, FixedPointsHold) {
  EXPECT_EQ(Of(1).guards.size(), static_cast<std::size_t>(kFloor1Enemies));
  EXPECT_EQ(Of(2).guards.size(), static_cast<std::size_t>(kFloor2Enemies));
  EXPECT_TRUE(Of(1).Walkable(0, kPlayerStartX, kPlayerStartY));
  EXPECT_NE(Of(1).Code(0, kPlayerStartX, kPlayerStartY), kSquareStairs);
  EXPECT_EQ(Of(2).Code(0, kKingX, kKingY), kSquareTatami);
  for (int number : {1, 2}) {
    for (int x = 0; x < kMapSize; ++x) {
      for (int y = 0; y < kMapSize; ++y) {
        if (Of(number).Code(0, x, y) == kSquareTatami) {
          EXPECT_TRUE(number == 2 && x == kKingX && y == kKingY)
              << "tatami on floor " << number << " at " << x << "," << y;
        }
      }
    }
  }
  // Before the kill the way in is open and the secret passage shut.
  for (const Map_Square& s : kEscapeOpenedSquares) EXPECT_EQ(Of(2).Code(0, s.x, s.y), kSquareWall);
  for (const Map_Square& s : kEscapeWalledSquares) EXPECT_TRUE(Of(2).Walkable(0, s.x, s.y));
}

// The game reads the square under or ahead of a figure without a bounds test: nothing that
// walks may stand on the map's edge, so wall or void inside the map surrounds it.
TEST_F(Castle, EveryWalkableSquareIsInsideTheEdge) {
  for (int number : {1, 2}) {
    for (int phase : {0, 1}) {
      for (int x = 0; x < kMapSize; ++x) {
        for (int y = 0; y < kMapSize; ++y) {
          const bool edge = x == 0 || y == 0 || x == kMapSize - 1 || y == kMapSize - 1;
          EXPECT_FALSE(edge && Of(number).Walkable(phase, x, y))
              << "floor " << number << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST_F(Castle, StairsLandOnWalkableSquaresThatAreNotStairs) {
  int stairs = 0;
  for (int number : {1, 2}) {
    for (int x = 0; x < kMapSize; ++x) {
      for (int y = 0; y < kMapSize; ++y) {
        if (Of(number).Code(0, x, y) != kSquareStairs) continue;
        ++stairs;
        const Map_Square to = StairsArrival(number, {x, y});
        for (int phase : {0, 1}) {
          const Floor& other = Of(3 - number);
          EXPECT_TRUE(other.Walkable(phase, to.x, to.y))
              << "stairs " << x << "," << y << " of floor " << number;
          EXPECT_NE(other.Code(phase, to.x, to.y), kSquareStairs)
              << "stairs " << x << "," << y << " of floor " << number;
        }
      }
    }
  }
  EXPECT_GE(stairs, 2);
}

// Walks an arrow follower with the game's own turn until it is back where it started.
// Fails if it ever stands still without turning, or walks over the squares the escape changes.
void ExpectClosedCircuit(const Floor& floor, const Guard& guard) {
  ChangeFloor(floor.number);
  for (Enemy_On_Stage& enemy : Enemies) enemy.state = kEnemyAbsent;
  Enemy_On_Stage& walker = Enemies[1];
  walker.x = guard.x;
  walker.y = guard.y;
  walker.kind = guard.kind;
  walker.dir = guard.dir;
  walker.state = kEnemyActive;
  for (int turn = 1; turn <= 4 * kSquares; ++turn) {
    const int x = walker.x, y = walker.y, dir = walker.dir;
    MoveEnemies();
    ASSERT_FALSE(walker.x == x && walker.y == y && walker.dir == dir)
        << "stands against a wall at " << x << "," << y;
    if (floor.number == 2) {
      for (const Map_Square& s : kEscapeWalledSquares)
        ASSERT_FALSE(walker.x == s.x && walker.y == s.y);
      for (const Map_Square& s : kEscapeOpenedSquares)
        ASSERT_FALSE(walker.x == s.x && walker.y == s.y);
    }
    if (walker.x == guard.x && walker.y == guard.y && walker.dir == guard.dir) return;
  }
  ADD_FAILURE() << "never comes back to where it started";
}

TEST_F(Castle, EveryEnemyStandsWhereItsKindMay) {
  HeadlessKit kit;
  ShippedDataDir data;
  for (int number : {1, 2}) {
    const Floor& floor = Of(number);
    for (const Guard& guard : floor.guards) {
      SCOPED_TRACE("floor " + std::to_string(number) + " enemy at " + std::to_string(guard.x) +
                   "," + std::to_string(guard.y));
      ASSERT_TRUE(OnMap(guard.x, guard.y));
      EXPECT_GE(guard.kind, kEnemyStill);
      EXPECT_LE(guard.kind, kEnemyWanderer);
      EXPECT_GE(guard.dir, kFacingDown);
      EXPECT_LE(guard.dir, kFacingUp);
      const int code = floor.Code(0, guard.x, guard.y);
      if (guard.kind == kEnemyWanderer) {
        EXPECT_EQ(code, kSquareWander);
      } else {
        EXPECT_TRUE(floor.Walkable(0, guard.x, guard.y));
      }
      if (guard.kind == kEnemyArrowFollower) ExpectClosedCircuit(floor, guard);
    }
  }
}

// ------------------------------------------------------------ the mission --
// A state of the mission: the floor, the phase (0 before the kill, 1 in the escape) and the
// ninja's square. Stairs change the floor, the tatami starts the escape, the exit ends it.

struct Mission_State {
  int floor, phase, x, y;
};

int StateIndex(const Mission_State& s) {
  return ((s.floor - 1) * 2 + s.phase) * kSquares + Index(s.x, s.y);
}

// The states one turn (a step or a wait) leads to; `won` when it ends on the exit.
std::vector<Mission_State> NextStates(const Mission_State& s, bool* won) {
  std::vector<Mission_State> next;
  const Floor& floor = Floors[s.floor];
  for (int k = 0; k <= 4; ++k) {
    Mission_State to = s;
    if (k < 4) {
      to.x += kSteps[k][0];
      to.y += kSteps[k][1];
      if (!floor.Walkable(s.phase, to.x, to.y)) continue;
    }
    const int code = floor.Code(s.phase, to.x, to.y);
    if (code == kSquareStairs) {
      const Map_Square arrival = StairsArrival(s.floor, {to.x, to.y});
      to = {3 - s.floor, s.phase, arrival.x, arrival.y};
    }
    const int landed = Floors[to.floor].Code(to.phase, to.x, to.y);
    if (to.phase == 0 && landed == kSquareTatami) to.phase = 1;
    if (to.phase == 1 && landed == kSquareExit) *won = true;
    next.push_back(to);
  }
  return next;
}

TEST_F(Castle, TheMissionCanBeDoneAndTheEscapeHasNoDeadEnd) {
  std::vector<bool> reached(4 * kSquares, false);
  std::vector<Mission_State> todo = {{1, 0, kPlayerStartX, kPlayerStartY}};
  reached[StateIndex(todo[0])] = true;
  bool won = false;
  for (std::size_t i = 0; i < todo.size(); ++i) {
    for (const Mission_State& to : NextStates(todo[i], &won)) {
      if (!reached[StateIndex(to)]) {
        reached[StateIndex(to)] = true;
        todo.push_back(to);
      }
    }
  }
  EXPECT_TRUE(won) << "start -> stairs -> king -> exit, enemies ignored";
  // Every escape state the ninja can get into still leads to the exit.
  std::vector<bool> leadsOut(4 * kSquares, false);
  for (bool changed = true; changed;) {
    changed = false;
    for (const Mission_State& s : todo) {
      if (s.phase != 1 || leadsOut[StateIndex(s)]) continue;
      bool exits = false;
      for (const Mission_State& to : NextStates(s, &exits))
        exits = exits || leadsOut[StateIndex(to)];
      if (exits) leadsOut[StateIndex(s)] = changed = true;
    }
  }
  for (const Mission_State& s : todo) {
    if (s.phase == 1) {
      EXPECT_TRUE(leadsOut[StateIndex(s)])
          << "stuck on floor " << s.floor << " at " << s.x << "," << s.y;
    }
  }
  // Everywhere the ninja goes lies inside the map's edge (the test above checks every square).
  for (const Mission_State& s : todo)
    EXPECT_TRUE(s.x > 0 && s.y > 0 && s.x < kMapSize - 1 && s.y < kMapSize - 1);
}

// What a floor's enemies see, turn by turn from the moment the floor is loaded. The turning
// guards and the patrols take their turns through the game's own MoveEnemies; a wanderer is
// counted as seeing every square next to any square it could ever reach, at every turn, so the
// route holds whatever the dice say.
class Watch {
 public:
  explicit Watch(const Floor& floor) {
    ChangeFloor(floor.number);
    for (Enemy_On_Stage& enemy : Enemies) {
      if (enemy.state != kEnemyActive || enemy.kind != kEnemyWanderer) continue;
      const Square_Set area = WanderArea(floor, enemy.x, enemy.y);
      for (int i = 0; i < kSquares; ++i) {
        if (!area.test(i)) continue;
        for (int dx = -1; dx <= 1; ++dx) {
          for (int dy = -1; dy <= 1; ++dy) {
            const int x = i % kMapSize + dx, y = i / kMapSize + dy;
            if (OnMap(x, y)) wanderers_.set(Index(x, y));
          }
        }
      }
      enemy.state = kEnemyAbsent;  // the wanderers draw no dice here
    }
  }

  // The squares seen after `turn` turns; turns must be asked for in order.
  const Square_Set& SeenAt(int turn) {
    while (static_cast<int>(seen_.size()) <= turn) {
      if (!seen_.empty()) MoveEnemies();
      Square_Set seen = wanderers_;
      for (const Enemy_On_Stage& enemy : Enemies) {
        if (enemy.state != kEnemyActive) continue;
        Map_Square squares[kSightSquares];
        const int count = SightSquares(enemy, squares);
        for (int k = 0; k < count; ++k) {
          if (OnMap(squares[k].x, squares[k].y)) seen.set(Index(squares[k].x, squares[k].y));
        }
      }
      seen_.push_back(seen);
    }
    return seen_[turn];
  }

 private:
  Square_Set wanderers_;
  std::vector<Square_Set> seen_;
};

constexpr int kMostTurnsOnAFloor = 1500;

struct Arrival_Node {
  int floor, phase, x, y;
};

// Searches one floor from an arrival (the enemies fresh from their list) over (square, turn),
// in both phases at once. Returns true on reaching the exit unseen; adds the stairs it reaches
// unseen as new arrivals on the other floor.
bool SearchFloor(const Arrival_Node& from, std::vector<Arrival_Node>* arrivals) {
  const Floor& floor = Floors[from.floor];
  Watch watch(floor);
  Square_Set reach[2];
  if (watch.SeenAt(0).test(Index(from.x, from.y))) return false;
  reach[from.phase].set(Index(from.x, from.y));
  for (int turn = 1; turn <= kMostTurnsOnAFloor; ++turn) {
    const Square_Set& seen = watch.SeenAt(turn);
    Square_Set next[2];
    for (int phase : {0, 1}) {
      for (int i = 0; i < kSquares; ++i) {
        if (!reach[phase].test(i)) continue;
        for (int k = 0; k <= 4; ++k) {
          const int x = i % kMapSize + (k < 4 ? kSteps[k][0] : 0),
                    y = i / kMapSize + (k < 4 ? kSteps[k][1] : 0);
          if (!floor.Walkable(phase, x, y)) continue;
          const int code = floor.Code(phase, x, y);
          if (code == kSquareStairs && k < 4) {
            // The floor changes before anyone looks: the new floor's enemies see the landing.
            const Map_Square to = StairsArrival(from.floor, {x, y});
            arrivals->push_back({3 - from.floor, phase, to.x, to.y});
            continue;
          }
          if (seen.test(Index(x, y))) continue;
          if (phase == 1 && code == kSquareExit) return true;
          next[phase == 0 && code == kSquareTatami ? 1 : phase].set(Index(x, y));
        }
      }
    }
    reach[0] = next[0];
    reach[1] = next[1];
    if (reach[0].none() && reach[1].none()) break;
  }
  return false;
}

TEST_F(Castle, ACarefulNinjaCanDoTheWholeMissionUnseen) {
  HeadlessKit kit;
  ShippedDataDir data;
  std::vector<Arrival_Node> arrivals = {{1, 0, kPlayerStartX, kPlayerStartY}};
  std::vector<bool> searched(4 * kSquares, false);
  bool escaped = false;
  for (std::size_t i = 0; i < arrivals.size() && !escaped; ++i) {
    const Arrival_Node node = arrivals[i];
    const int key = StateIndex({node.floor, node.phase, node.x, node.y});
    if (searched[key]) continue;
    searched[key] = true;
    escaped = SearchFloor(node, &arrivals);
  }
  EXPECT_TRUE(escaped) << "no route from the start to the king and out escapes every guard's eye";
}

}  // namespace
