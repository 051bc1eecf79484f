// The floor loaders: maps and enemy lists from the castle's CSV files.
#include "game/floor_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/characters.h"
#include "game/stage.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "tests/support/special_files.h"
#include "tests/support/stage_fixture.h"
#include "tests/support/test_support.h"

namespace {

using Lines = std::vector<std::string>;
using Messages = std::vector<std::string>;

// The tests compare the whole message-box log, so each failure must be shown exactly once per
// load.
const std::string kMapFailure = "マップデータ読み込み失敗";
const std::string kEnemyFailure = "敵データ読み込み失敗";

// Every line gets CR LF, the last one included. The "no final CR LF" case strips its last two
// bytes.
std::string Join(const Lines& lines) {
  std::string file;
  for (const std::string& line : lines) file += line + "\r\n";
  return file;
}

// A recognisable code for every square of a fixture map; `salt` tells floors apart.
int FixtureCode(int x, int y, int salt = 0) { return (x * 7 + y * 3 + salt) % 14; }

// Each cell is followed by a comma, so a line ends in one. Row 0 begins "0,7,0,7," because
// FixtureCode gives 0, 7, 14 % 14 = 0, then 21 % 14 = 7.
std::string MapLine(int y, int cells, int salt = 0) {
  std::string line;
  for (int x = 0; x < cells; ++x) line += std::to_string(FixtureCode(x, y, salt)) + ",";
  return line;
}

Lines MapLines(int rows, int cells, int salt = 0) {
  Lines lines;
  for (int y = 0; y < rows; ++y) lines.push_back(MapLine(y, cells, salt));
  return lines;
}

// Compares the whole map with expected(x, y).
template <typename Expected>
void ExpectMap(Expected expected) {
  // ASSERT_EQ returns from this helper on the first wrong square, so a broken map gives one
  // failure, not 4096. The calling test still goes on.
  for (int x = 0; x < kMapSize; ++x) {
    for (int y = 0; y < kMapSize; ++y) {
      ASSERT_EQ(Stage.Map[x][y], expected(x, y)) << "square " << x << "," << y;
    }
  }
}

// The enemy line k: x = k + salt, y = k + 1, kind k % 5, facing k % 4, and a spare cell.
std::string EnemyLine(int k, int salt = 0) {
  // For example, k = 3 with salt 0 gives "3,4,3,3,spare". The fifth cell is extra, and the loader
  // accepts it.
  return std::to_string(k + salt) + "," + std::to_string(k + 1) + "," + std::to_string(k % 5) +
         "," + std::to_string(k % 4) + ",spare";
}

// A heading line (Shift-JIS column titles) and `count` enemy lines.
Lines EnemyLines(int count, int salt = 0) {
  // The heading makes enemy k sit on file line k + 1, and it lands in slot k.
  Lines lines = {"x,y,\x8e\xed\x97\xde,\x8c\xfc\x82\xab"};
  for (int k = 1; k <= count; ++k) lines.push_back(EnemyLine(k, salt));
  return lines;
}

// Checks slot k against the values EnemyLine(k, salt) wrote.
void ExpectEnemyOfLine(int slot, int salt = 0) {
  const Enemy_On_Stage& enemy = Enemies[slot];
  EXPECT_EQ(enemy.state, kEnemyActive) << "slot " << slot;
  EXPECT_EQ(enemy.x, slot + salt) << "slot " << slot;
  EXPECT_EQ(enemy.y, slot + 1) << "slot " << slot;
  EXPECT_EQ(enemy.kind, slot % 5) << "slot " << slot;
  EXPECT_EQ(enemy.dir, slot % 4) << "slot " << slot;
}

// Slots as a previous floor or game left them: active, on a square no line gives.
void MarkAllSlots() {
  // EnemyLine never writes x = -7, since its x is k + salt with k from 1. An x of -7 after a load
  // therefore means the slot was not written.
  for (Enemy_On_Stage& enemy : Enemies) {
    enemy.state = kEnemyActive;
    enemy.x = -7;
  }
}

// Each test gets a headless kit and a temporary folder that the sound/ files are written into.
class FloorData : public ::testing::Test {
 protected:
  HeadlessKit kit;
  TempDataDir dir;
};

TEST_F(FloorData, MapLineIsARowAndCellIsAColumn) {
  Lines lines = MapLines(64, 64);
  // substr(6) drops the first three cells "0,7,0," of row 0. Placing 9 in the third cell must give
  // Map[2][0], so a cell's column is the first index.
  lines[0] = "0,0,9," + lines[0].substr(6);  // the third cell of the first line
  // Row 2 starts with "6," (2 * 3 = 6). Replacing it with 11 must give Map[0][2], so the line is
  // the second index.
  lines[2] = "11," + lines[2].substr(2);     // the first cell of the third line
  dir.WriteFile("sound/stage.csv", Join(lines));
  LoadStageMap(1);
  EXPECT_EQ(Stage.Map[2][0], kSquareStairs);
  EXPECT_EQ(Stage.Map[0][2], kSquareExit);
  EXPECT_EQ(Stage.Map[0][1], FixtureCode(0, 1));
  EXPECT_EQ(Stage.Map[63][62], FixtureCode(63, 62));
  EXPECT_EQ(KitTestMessageBoxLog(), Messages{});
}

TEST_F(FloorData, ExtraRowsCellsAndALateEndMarkLoadTheSameMap) {
  const std::string exact = Join(MapLines(64, 64));
  const struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"exact", exact},
      {"70 cells a line", Join(MapLines(64, 70))},
      {"70 lines", Join(MapLines(70, 64))},
      {"end mark after line 64", exact + "-1\r\n" + Join(MapLines(3, 64, 5))},
      {"no final CR LF", exact.substr(0, exact.size() - 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Filling with walls first means any square the load skipped shows up as a wall, not as a
    // leftover match.
    FillMap(kSquareWall);
    dir.WriteFile("sound/stage2.csv", c.file);
    LoadStageMap(2);
    ExpectMap([](int x, int y) { return FixtureCode(x, y); });
  }
  EXPECT_EQ(KitTestMessageBoxLog(), Messages{});
}

TEST_F(FloorData, MapCellsAreStoredAsTheyRead) {
  Lines lines = MapLines(64, 64);
  // "12a" reads its leading 12, "wall" reads 0, and 99 and -4 are kept as they are. The four extra
  // cells push the line's last four cells past column 64, where they are not read.
  lines[0] = "12a,wall,99,-4," + lines[0];
  dir.WriteFile("sound/stage.csv", Join(lines));
  LoadStageMap(1);
  EXPECT_EQ(Stage.Map[0][0], 12);
  EXPECT_EQ(Stage.Map[1][0], kSquareVoid);  // text reads 0
  EXPECT_EQ(Stage.Map[2][0], 99);
  EXPECT_EQ(Stage.Map[3][0], -4);
}

int EveryVoid(int, int) { return kSquareVoid; }
int LastRowVoid(int x, int y) { return y == 63 ? kSquareVoid : FixtureCode(x, y); }
int Row10Cut(int x, int y) { return (y == 10 && x >= 10) ? kSquareVoid : FixtureCode(x, y); }
int Row6Void(int x, int y) { return y == 6 ? kSquareVoid : FixtureCode(x, y); }
int EndMarkOnRow40(int x, int y) {
  if (y < 40) return FixtureCode(x, y);
  return (y == 40 && x == 0) ? -1 : kSquareVoid;  // the end-mark row is read like any other
}

TEST_F(FloorData, ShortMapLeavesMissingSquaresVoidAndSaysSoOnce) {
  Lines lastRowMissing = MapLines(63, 64);
  Lines row10Short = MapLines(64, 64);
  row10Short[10] = MapLine(10, 10);
  Lines row6Empty = MapLines(64, 64);
  row6Empty[6] = "";
  Lines endMarkEarly = MapLines(64, 64);
  endMarkEarly[40] = "-1";
  const struct {
    const char* name;
    bool writeFile;
    std::string file;
    int (*expected)(int x, int y);
  } cases[] = {
      {"missing file", false, "", EveryVoid},
      {"empty file", true, "", EveryVoid},
      {"63 lines", true, Join(lastRowMissing), LastRowVoid},
      {"10 cells on line 11", true, Join(row10Short), Row10Cut},
      {"empty line 7", true, Join(row6Empty), Row6Void},
      {"end mark on line 41", true, Join(endMarkEarly), EndMarkOnRow40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KitTestClearMessageBoxLog();
    FillMap(kSquareWall);
    // The missing-file case loads floor 2, whose stage2.csv is never written in this test.
    const char* path = c.writeFile ? "sound/stage.csv" : "sound/stage2.csv";
    if (c.writeFile) dir.WriteFile(path, c.file);
    LoadStageMap(c.writeFile ? 1 : 2);
    ExpectMap(c.expected);
    EXPECT_EQ(KitTestMessageBoxLog(), Messages{kMapFailure});
  }
}

// The search resumes past the replacement, so text that was just inserted is not matched again.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The text as a spreadsheet saves "Unicode text": a byte-order mark, then two bytes a
// character.
std::string Utf16LittleEndian(const std::string& text) {
  // FF FE is the little-endian byte-order mark. Adding a zero byte after each byte encodes ASCII
  // text correctly.
  std::string bytes = "\xFF\xFE";
  for (const char byte : text) bytes += std::string{byte, '\0'};
  return bytes;
}

// The lines of the captured stderr that name the path.
Lines LinesNaming(const std::string& said, const std::string& path) {
  // Splits on '\n'. A last piece without a '\n' after it is not looked at.
  Lines lines;
  size_t start = 0;
  for (size_t end = said.find('\n'); end != std::string::npos; end = said.find('\n', start)) {
    const std::string line = said.substr(start, end - start);
    if (line.find(path) != std::string::npos) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// A map the game cannot use, whatever stands under its name, ends the load at once with the
// floor void, the same box as any short map, and one line on stderr that says why.
TEST_F(FloorData, RefusedMapSaysWhyOnStderrBesideTheSameBox) {
  HangWatchdog watchdog(30);
  // Whatever stood there goes first: writing into a FIFO would wait for a reader.
  const auto WriteMap = [this](const std::string& bytes) {
    // remove_all also clears a directory or special file left by the previous case, which a plain
    // write could not replace.
    std::filesystem::remove_all("sound/stage.csv");
    dir.WriteFile("sound/stage.csv", bytes);
    return true;
  };
  const std::string map = Join(MapLines(64, 64));
  // Reasons from the kit mean the file could not be opened or read. Reasons from the game mean it
  // was read but its content cannot be used.
  const std::string kitSays = "kit: cannot load text file \"sound/stage.csv\": ";
  const std::string gameSays = "game: castle file \"sound/stage.csv\" falls short: ";
  std::string oversized = map;
  // Padding with commas reaches 4 * 1024 * 1024 + 1 = 4194305 bytes, the count the expected line
  // names.
  oversized.resize(4 * 1024 * 1024 + 1, ',');
  struct Case {
    std::string name;
    std::function<bool()> make;
    std::string line;
    bool everyVoid;
  };
  // Cases marked true are refused before any cell is stored, so the whole floor must be void. For
  // the others, only the stderr line and the box are checked, not the squares.
  std::vector<Case> cases = {
      {"empty", [&] { return WriteMap(""); }, gameSays + "the file is empty", true},
      {"CR only", [&] { return WriteMap(Replaced(map, "\r\n", "\r")); },
       gameSays + "line ends are CR only", false},
      {"UTF-16", [&] { return WriteMap(Utf16LittleEndian(map)); },
       gameSays + "the text is UTF-16; save it as Shift-JIS or UTF-8", false},
      {"tabs", [&] { return WriteMap(Replaced(map, ",", "\t")); },
       gameSays + "cells are separated by tabs, not commas", false},
      {"past 4 MB", [&] { return WriteMap(oversized); },
       kitSays + "4194305 bytes, more than the 4194304 a line file may hold", true},
      {"missing", [] { return unlink("sound/stage.csv") == 0; },
       kitSays + "No such file or directory", true},
  };
  // Each special file from SpecialFiles adds one case, with the reason it gives.
  for (const Special_File& special : SpecialFiles()) {
    cases.push_back({special.name, [&special] { return special.make("sound/stage.csv"); },
                     kitSays + special.reason, true});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a good regular map. The "missing" case depends on this, because its
    // unlink returns 0 only if the file exists.
    ASSERT_TRUE(WriteMap(map));
    ASSERT_TRUE(c.make());
    KitTestClearMessageBoxLog();
    FillMap(kSquareWall);
    ::testing::internal::CaptureStderr();
    LoadStageMap(1);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(LinesNaming(said, "sound/stage.csv"), Lines{c.line}) << said;
    EXPECT_EQ(KitTestMessageBoxLog(), Messages{kMapFailure});
    if (c.everyVoid) ExpectMap(EveryVoid);
  }
}

TEST_F(FloorData, ShortEnemyListSaysWhyOnStderr) {
  Lines lines = EnemyLines(24);
  lines[6] = "5,6,1";
  dir.WriteFile("sound/enemy.csv", Join(lines));
  ::testing::internal::CaptureStderr();
  LoadEnemyData(1);
  EXPECT_EQ(LinesNaming(::testing::internal::GetCapturedStderr(), "sound/enemy.csv"),
            Lines{"game: castle file \"sound/enemy.csv\" falls short: line 7 holds 3 of the 4 "
                  "cells needed"});
  EXPECT_EQ(KitTestMessageBoxLog(), Messages{kEnemyFailure});
}

TEST_F(FloorData, EnemyListFillsOnlyTheFloorsSlots) {
  dir.WriteFile("sound/enemy.csv", Join(EnemyLines(30)));
  MarkAllSlots();
  LoadEnemyData(1);
  for (int slot = 1; slot <= 24; ++slot) ExpectEnemyOfLine(slot);
  // The six extra lines are ignored; slot 0 and the slots past 24 keep what they had.
  for (const int slot : {0, 25, 30, 63}) {
    EXPECT_EQ(Enemies[slot].state, kEnemyActive) << slot;
    EXPECT_EQ(Enemies[slot].x, -7) << slot;
  }
  EXPECT_EQ(KitTestMessageBoxLog(), Messages{});
}

TEST_F(FloorData, EnemyValuesOutOfRangeAreStoredAsRead) {
  Lines lines = EnemyLines(24);
  // Numbers out of any sensible range are stored unchanged. In lines[2], " 4 " reads 4, "5x" reads
  // 5 and "2.7" reads 2.
  lines[1] = "100,-3,9,-1";
  lines[2] = " 4 ,5x,2.7,3";
  dir.WriteFile("sound/enemy.csv", Join(lines));
  LoadEnemyData(1);
  EXPECT_EQ(Enemies[1].x, 100);
  EXPECT_EQ(Enemies[1].y, -3);
  EXPECT_EQ(Enemies[1].kind, 9);
  EXPECT_EQ(Enemies[1].dir, -1);
  EXPECT_EQ(Enemies[1].state, kEnemyActive);
  EXPECT_EQ(Enemies[2].x, 4);
  EXPECT_EQ(Enemies[2].y, 5);
  EXPECT_EQ(Enemies[2].kind, 2);
  EXPECT_EQ(Enemies[2].state, kEnemyActive);
}

TEST_F(FloorData, ShortEnemyListLeavesThoseSlotsAbsentAndSaysSoOnce) {
  // lines[5] and lines[7] are enemies 5 and 7. Every slot without a usable line becomes absent,
  // and one message covers all of them.
  Lines lines = EnemyLines(20);  // slots 21 to 24 have no line
  lines[5] = "5,6,1";            // three cells
  lines[7] = ",,,";              // no cell
  dir.WriteFile("sound/enemy.csv", Join(lines));
  MarkAllSlots();
  LoadEnemyData(1);
  for (int slot = 1; slot <= 24; ++slot) {
    const bool lineUsable = slot <= 20 && slot != 5 && slot != 7;
    if (lineUsable) {
      ExpectEnemyOfLine(slot);
    } else {
      EXPECT_EQ(Enemies[slot].state, kEnemyAbsent) << slot;
      EXPECT_EQ(Enemies[slot].x, -7) << slot;  // nothing else of the slot changes
    }
  }
  EXPECT_EQ(KitTestMessageBoxLog(), Messages{kEnemyFailure});
}

TEST_F(FloorData, EndMarkInTheHeadingLeavesEveryEnemyAbsent) {
  Lines lines = EnemyLines(24);
  // A -1 in the heading's first cell ends the read before any enemy, so all 24 slots become
  // absent.
  lines[0] = "-1,heading";
  dir.WriteFile("sound/enemy.csv", Join(lines));
  MarkAllSlots();
  LoadEnemyData(1);
  for (int slot = 1; slot <= 24; ++slot) EXPECT_EQ(Enemies[slot].state, kEnemyAbsent) << slot;
  EXPECT_EQ(KitTestMessageBoxLog(), Messages{kEnemyFailure});
}

TEST_F(FloorData, ChangeFloorLoadsTheFloorsMapAndExactlyItsEnemies) {
  dir.WriteFile("sound/stage.csv", Join(MapLines(64, 64, 1)));
  dir.WriteFile("sound/enemy.csv", Join(EnemyLines(24, 100)));
  dir.WriteFile("sound/stage2.csv", Join(MapLines(64, 64, 2)));
  dir.WriteFile("sound/enemy2.csv", Join(EnemyLines(40, 200)));
  MarkAllSlots();

  // Floor 2 takes 34 of its 40 lines. Slots 35 and up reading 0 show that ChangeFloor clears every
  // slot before loading. Going back to floor 1 then clears slots 25 to 34 again.
  ChangeFloor(2);
  ExpectMap([](int x, int y) { return FixtureCode(x, y, 2); });
  for (int slot = 1; slot <= 34; ++slot) ExpectEnemyOfLine(slot, 200);
  EXPECT_EQ(Enemies[0].state, kEnemyAbsent);
  for (int slot = 35; slot < kEnemySlots; ++slot) EXPECT_EQ(Enemies[slot].state, 0) << slot;

  ChangeFloor(1);
  ExpectMap([](int x, int y) { return FixtureCode(x, y, 1); });
  for (int slot = 1; slot <= 24; ++slot) ExpectEnemyOfLine(slot, 100);
  for (int slot = 25; slot <= 34; ++slot) EXPECT_EQ(Enemies[slot].state, 0) << slot;
  EXPECT_EQ(Stage.Floor, 1);  // the caller sets the floor
  EXPECT_EQ(KitTestMessageBoxLog(), Messages{});
}

// The kit has 16 open files; a reader that kept one would empty the castle after a few games.
TEST_F(FloorData, EveryReadGivesItsFileBack) {
  // 17 rounds of two floors, with two files read per floor, make 68 opens. A reader that kept any
  // file open would exhaust the 16 slots, and the 16 opens at the end would fail.
  constexpr int kKitFileSlots = 16;
  Lines map1 = MapLines(64, 64, 1), enemies1 = EnemyLines(24, 100);
  // An end mark and a line after it make floor 1's readers stop early. The file must still be
  // given back on that path.
  for (Lines* lines : {&map1, &enemies1}) lines->insert(lines->end(), {"-1", "1,2,3,4"});
  dir.WriteFile("sound/stage.csv", Join(map1));  // floor 1 stops at its end marks
  dir.WriteFile("sound/enemy.csv", Join(enemies1));
  dir.WriteFile("sound/stage2.csv", Join(MapLines(64, 64, 2)));  // floor 2 reads to the end
  dir.WriteFile("sound/enemy2.csv", Join(EnemyLines(34, 200)));
  for (int round = 0; round <= kKitFileSlots; ++round) {
    ChangeFloor(1);
    ChangeFloor(2);
  }
  ExpectMap([](int x, int y) { return FixtureCode(x, y, 2); });
  for (int slot = 1; slot <= 34; ++slot) ExpectEnemyOfLine(slot, 200);
  EXPECT_EQ(KitTestMessageBoxLog(), Messages{});
  std::vector<int> files;
  for (int slot = 0; slot < kKitFileSlots; ++slot)
    files.push_back(KitOpenFile("sound/stage.csv", 0));
  for (int file : files) EXPECT_GT(file, 0);
  for (int file : files) KitCloseFile(file);
}

TEST_F(FloorData, OtherFloorsClearEveryEnemyAndReadNothing) {
  dir.WriteFile("sound/stage.csv", Join(MapLines(64, 64)));
  dir.WriteFile("sound/enemy.csv", Join(EnemyLines(24)));
  // Floors other than 1 and 2 read no file and leave map and slots alone in both loaders.
  // ChangeFloor still clears every slot and leaves the map, and no message is shown.
  for (const int floor : {0, 3, -1}) {
    SCOPED_TRACE(floor);
    MarkAllSlots();
    FillMap(kSquareExit);
    LoadStageMap(floor);
    LoadEnemyData(floor);
    EXPECT_EQ(Enemies[1].state, kEnemyActive);
    EXPECT_EQ(Enemies[1].x, -7);
    ChangeFloor(floor);
    for (int slot = 0; slot < kEnemySlots; ++slot) EXPECT_EQ(Enemies[slot].state, 0) << slot;
    ExpectMap([](int, int) { return kSquareExit; });
  }
  EXPECT_EQ(Stage.Floor, 1);
  EXPECT_EQ(KitTestMessageBoxLog(), Messages{});
}

TEST_F(FloorData, MissingFilesGiveVoidSquaresAbsentSlotsAndOneMessageEach) {
  // With no files, every square is void and every slot state is 0. The slot's other fields, such
  // as x and kind, are kept, and one message appears for each of the two files, map first.
  MarkAllSlots();
  Enemies[3].kind = kEnemyWanderer;
  ChangeFloor(1);
  ExpectMap(EveryVoid);
  for (int slot = 0; slot < kEnemySlots; ++slot) EXPECT_EQ(Enemies[slot].state, 0) << slot;
  EXPECT_EQ(Enemies[3].x, -7);
  EXPECT_EQ(Enemies[3].kind, kEnemyWanderer);
  EXPECT_EQ(KitTestMessageBoxLog(), (Messages{kMapFailure, kEnemyFailure}));
}

// On the shipped data, every enemy of each floor is active and stands on a square that is not
// void.
TEST(ShippedFloors, LoadWholeWithoutAMessage) {
  HeadlessKit kit;
  ShippedDataDir dir;
  for (const int floor : {1, 2}) {
    SCOPED_TRACE(floor);
    ChangeFloor(floor);
    const int enemyCount = floor == 1 ? 24 : 34;
    for (int slot = 1; slot <= enemyCount; ++slot) {
      EXPECT_EQ(Enemies[slot].state, kEnemyActive) << slot;
      EXPECT_NE(SquareCode(Enemies[slot].x, Enemies[slot].y), kSquareVoid) << slot;
    }
  }
  EXPECT_EQ(KitTestMessageBoxLog(), Messages{});
}

}  // namespace
