// Fuzzes the CSV reader and the floor loaders: any bytes as the map and enemy files of both
// floors must load without a crash or a read out of bounds, into exactly what the cells say,
// and leave the enemies fit to take their turns, the ninja to walk the floor by its rules
// and the castle to be drawn with the shipped pictures.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "game/characters.h"
#include "game/csv.h"
#include "game/enemies.h"
#include "game/floor_data.h"
#include "game/player.h"
#include "game/stage.h"
#include "kit/kit.h"
#include "kit/kit_test.h"

namespace {

// The floors' files, all given the same bytes.
constexpr const char* kFloorFiles[] = {"sound/stage.csv", "sound/enemy.csv", "sound/stage2.csv",
                                       "sound/enemy2.csv"};
constexpr int kFloors[] = {1, 2};
constexpr int kEndMark = -1;
constexpr int kEnemyCells = 4;  // x, y, kind, facing
constexpr int kSecondFloorEnemies = 34;
constexpr int kTurns = 3;
constexpr int kNinjaSteps = 16;
constexpr std::uint32_t kRandomSeed = 1;

bool HasCell(const Csv_Table& table, std::size_t row, std::size_t cell) {
  return row < table.size() && cell < table[row].size();
}

void CheckTable(const Csv_Table& table) {
  for (std::size_t row = 0; row < table.size(); ++row) {
    for (const std::string& cell : table[row]) {
      FUZZ_CHECK(!cell.empty());
      FUZZ_CHECK(cell.find(',') == std::string::npos);
      FUZZ_CHECK(cell.find("\r\n") == std::string::npos);
      FUZZ_CHECK(cell.find('\0') == std::string::npos);
    }
    const bool endMark = !table[row].empty() && CellValue(table[row][0]) == kEndMark;
    FUZZ_CHECK(!endMark || row + 1 == table.size());  // nothing is read past the end mark
  }
}

// The map holds each cell's value where the file has one, void elsewhere.
void CheckMap(const Csv_Table& table) {
  for (int x = 0; x < kMapSize; ++x) {
    for (int y = 0; y < kMapSize; ++y) {
      const int expected = HasCell(table, y, x) ? CellValue(table[y][x]) : kSquareVoid;
      FUZZ_CHECK(Stage.Map[x][y] == expected);
      FUZZ_CHECK(SquareCode(x, y) == expected);
    }
  }
}

// Slot k holds line k when that line has all four cells; slot 0 (the heading) is never used.
void CheckEnemies(const Csv_Table& table) {
  FUZZ_CHECK(Enemies[0].state == kEnemyAbsent);
  for (std::size_t slot = 1; slot < kEnemySlots; ++slot) {
    const Enemy_On_Stage& enemy = Enemies[slot];
    if (!HasCell(table, slot, kEnemyCells - 1)) {
      FUZZ_CHECK(enemy.state == kEnemyAbsent);
      continue;
    }
    if (enemy.state == kEnemyAbsent) continue;  // past the floor's count
    FUZZ_CHECK(enemy.state == kEnemyActive);
    FUZZ_CHECK(enemy.x == CellValue(table[slot][0]));
    FUZZ_CHECK(enemy.y == CellValue(table[slot][1]));
    FUZZ_CHECK(enemy.kind == CellValue(table[slot][2]));
    FUZZ_CHECK(enemy.dir == CellValue(table[slot][3]));
  }
}

// Read for a floor's part only, the table is the whole table's top left corner, and the
// shortfall's reason is given exactly when that corner lacks a cell the floor needs.
void CheckPartRead(const Csv_Table& whole, Csv_Extent part, int firstFullRow) {
  Csv_Table table;
  Csv_Signs signs;
  LoadCsv(table, kFloorFiles[0], part, &signs);
  FUZZ_CHECK(signs.opened);
  FUZZ_CHECK(table.size() == std::min(whole.size(), static_cast<std::size_t>(part.rows)));
  bool complete = table.size() == static_cast<std::size_t>(part.rows);
  for (std::size_t row = 0; row < table.size(); ++row) {
    const std::size_t cells = std::min(whole[row].size(), static_cast<std::size_t>(part.cells));
    FUZZ_CHECK(table[row] == Csv_Row(whole[row].begin(), whole[row].begin() + cells));
    if (row >= static_cast<std::size_t>(firstFullRow) &&
        cells < static_cast<std::size_t>(part.cells))
      complete = false;
  }
  FUZZ_CHECK(CsvShortfall(table, signs, part, firstFullRow).empty() == complete);
}

bool IsFacing(int dir) { return dir >= kFacingDown && dir <= kFacingUp; }

// A few turns with the sighting test: nobody jumps, facings stay what they can be.
void PlayTurns() {
  KitTestSetRandomSeed(kRandomSeed);
  for (int turn = 0; turn < kTurns; ++turn) {
    Enemy_On_Stage before[kEnemySlots];
    for (int slot = 0; slot < kEnemySlots; ++slot) before[slot] = Enemies[slot];
    MoveEnemies();
    IsPlayerSpotted();
    for (int slot = 0; slot < kEnemySlots; ++slot) {
      const Enemy_On_Stage& was = before[slot];
      const Enemy_On_Stage& now = Enemies[slot];
      FUZZ_CHECK(now.kind == was.kind);
      // Only an arrow can give a facing to an enemy whose list entry had none.
      if (IsFacing(was.dir)) FUZZ_CHECK(IsFacing(now.dir));
      if (!IsFacing(was.dir) && was.kind != kEnemyArrowFollower) FUZZ_CHECK(now.dir == was.dir);
      const long long stepX = static_cast<long long>(now.x) - was.x;
      const long long stepY = static_cast<long long>(now.y) - was.y;
      FUZZ_CHECK((stepX == 0 && stepY == 0) ||
                 (was.state == kEnemyActive && stepX * stepX + stepY * stepY == 1));
      if (was.state == kEnemyAbsent) FUZZ_CHECK(now.state == kEnemyAbsent);
      if (was.state == kEnemySpotter) FUZZ_CHECK(now.state == kEnemySpotter);
    }
  }
}

bool Blocks(int code) { return code == kSquareVoid || code == kSquareWall; }

// The ninja walks from his start, the steps' directions taken from the input's bytes: each
// step moves him one square onto anything but void or wall, or leaves him where he was;
// the guards take their turns after each. Then the castle is drawn and presented.
void WalkAndDraw(const std::uint8_t* data, std::size_t size) {
  Player.x = kPlayerStartX;
  Player.y = kPlayerStartY;
  for (int step = 0; step < kNinjaSteps; ++step) {
    const int dir = size > 0 ? data[static_cast<std::size_t>(step) % size] % 4 : step % 4;
    const int fromX = Player.x;
    const int fromY = Player.y;
    int toX = fromX;
    int toY = fromY;
    SquareAhead(fromX, fromY, dir, &toX, &toY);
    Player.dir = dir;
    Player.TryMove(toX, toY);
    const bool stepped = Player.x != fromX || Player.y != fromY;
    FUZZ_CHECK(stepped == !Blocks(SquareCode(toX, toY)));
    FUZZ_CHECK(!stepped || (Player.x == toX && Player.y == toY));
    MoveEnemies();
    IsPlayerSpotted();
  }
  Stage.UpdateCamera();
  Stage.DrawMap();
  DrawEnemies();
  King.Draw();
  Player.Draw();
  KitPresentFrame();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterScratchFolder();
  CopyShippedPictures();
  KitTestEnableHeadless(true);  // a load failure is recorded, not shown in a box
  if (KitStartUp() != 0) FailCheck("KitStartUp", __FILE__, __LINE__);
  // As the game does at its end: pictures never drawn still hold their pixels until then.
  std::atexit([] { KitShutDown(); });
  KitSetColourKey(0, 255, 0);
  LoadEnemyImages();
  LoadTileImages();
  LoadKingImage();
  LoadPlayerImages();
  FUZZ_CHECK(KitTestMessageBoxLog().empty());  // every picture loaded
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const char* path : kFloorFiles) WriteScratchFile(path, data, size);

  Csv_Table table;
  LoadCsv(table, kFloorFiles[0]);
  CheckTable(table);
  CheckPartRead(table, {kMapSize, kMapSize}, 0);
  CheckPartRead(table, {kSecondFloorEnemies + 1, kEnemyCells}, 1);

  for (int floor : kFloors) {
    ChangeFloor(floor);
    CheckMap(table);
    CheckEnemies(table);
    PlayTurns();
    WalkAndDraw(data, size);
  }
  KitTestClearMessageBoxLog();
  return 0;
}
