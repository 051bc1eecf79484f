#include "game/floor_data.h"

#include <cstdio>
#include <string>

#include "game/characters.h"
#include "game/csv.h"
#include "game/load_failure.h"
#include "game/stage.h"

namespace {

// The two files of a floor and how many enemies its list holds.
struct Floor_Files {
  const char* map;
  const char* enemies;
  int enemyCount;
};
constexpr Floor_Files kFloor1Files = {"sound/stage.csv", "sound/enemy.csv", 24};
constexpr Floor_Files kFloor2Files = {"sound/stage2.csv", "sound/enemy2.csv", 34};

constexpr const char* kMapFailure = "マップデータ読み込み失敗";
constexpr const char* kEnemyFailure = "敵データ読み込み失敗";

// Cells of an enemy line: its square, kind and facing.
constexpr int kEnemyCellX = 0;
constexpr int kEnemyCellY = 1;
constexpr int kEnemyCellKind = 2;
constexpr int kEnemyCellDir = 3;
constexpr int kEnemyCells = 4;
constexpr int kHeadingRows = 1;  // the enemy list's first line names its columns

// The files of floor 1 or 2; nullptr for any other floor.
const Floor_Files* FilesOf(int floor) {
  if (floor == kLowerFloor) return &kFloor1Files;
  if (floor == kUpperFloor) return &kFloor2Files;
  return nullptr;
}

bool HasCell(const Csv_Table& table, int row, int cell) {
  return row < static_cast<int>(table.size()) && cell < static_cast<int>(table[row].size());
}

int ValueAt(const Csv_Table& table, int row, int cell) { return CellValue(table[row][cell]); }

// One line on stderr saying why a castle file falls short, beside the box. A file the kit
// could not open has its line from the kit already.
void ReportShortFile(const char* path, const Csv_Table& table, const Csv_Signs& signs,
                     Csv_Extent needed, int firstFullRow) {
  if (!signs.opened) return;
  const std::string reason = CsvShortfall(table, signs, needed, firstFullRow);
  std::fprintf(stderr, "game: castle file \"%s\" falls short: %s\n", path, reason.c_str());
}

}  // namespace

void LoadStageMap(int floor) {
  const Floor_Files* files = FilesOf(floor);
  if (files == nullptr) return;
  // Rows past the map's last and cells past its right edge are not read.
  const Csv_Extent used = {kMapSize, kMapSize};
  Csv_Table table;
  Csv_Signs signs;
  LoadCsv(table, files->map, used, &signs);
  // A line is a row of the map; a square the file does not hold is void.
  bool shortOfSquares = false;
  for (int y = 0; y < kMapSize; ++y) {
    for (int x = 0; x < kMapSize; ++x) {
      if (HasCell(table, y, x)) {
        Stage.Map[x][y] = ValueAt(table, y, x);
      } else {
        Stage.Map[x][y] = kSquareVoid;
        shortOfSquares = true;
      }
    }
  }
  if (shortOfSquares) {
    ReportShortFile(files->map, table, signs, used, 0);
    ShowLoadFailure(kMapFailure);
  }
}

void LoadEnemyData(int floor) {
  const Floor_Files* files = FilesOf(floor);
  if (files == nullptr) return;
  // The heading and one line per enemy; cells past the four an enemy has are not read.
  const Csv_Extent used = {kHeadingRows + files->enemyCount, kEnemyCells};
  Csv_Table table;
  Csv_Signs signs;
  LoadCsv(table, files->enemies, used, &signs);
  // Row 0 is the heading; row k fills slot k. A slot whose line is short stays absent.
  bool shortOfEnemies = false;
  for (int slot = 1; slot <= files->enemyCount; ++slot) {
    Enemy_On_Stage& enemy = Enemies[slot];
    if (!HasCell(table, slot, kEnemyCells - 1)) {
      enemy.state = kEnemyAbsent;
      shortOfEnemies = true;
      continue;
    }
    enemy.x = ValueAt(table, slot, kEnemyCellX);
    enemy.y = ValueAt(table, slot, kEnemyCellY);
    enemy.kind = ValueAt(table, slot, kEnemyCellKind);
    enemy.dir = ValueAt(table, slot, kEnemyCellDir);
    enemy.state = kEnemyActive;
  }
  if (shortOfEnemies) {
    ReportShortFile(files->enemies, table, signs, used, kHeadingRows);
    ShowLoadFailure(kEnemyFailure);
  }
}

void ChangeFloor(int floor) {
  for (Enemy_On_Stage& enemy : Enemies) enemy.state = kEnemyAbsent;
  LoadStageMap(floor);
  LoadEnemyData(floor);
}
