// Comma-separated data files read into tables of byte strings.
#pragma once

#include <climits>
#include <string>
#include <vector>

using Csv_Row = std::vector<std::string>;
using Csv_Table = std::vector<Csv_Row>;

// How much of a file a reader uses: its first `rows` lines, the first `cells` cells of each.
struct Csv_Extent {
  int rows;
  int cells;
};
constexpr Csv_Extent kWholeCsv = {INT_MAX, INT_MAX};

// What LoadCsv met in the lines it read, kept cells or not: the marks of a file saved in a
// form the reader does not take, so that a table that falls short can be explained.
struct Csv_Signs {
  bool opened = false;          // the kit gave the file (if not, the kit said why on stderr)
  bool carriageReturn = false;  // a CR that ends no line: a file whose lines end at CR alone
  bool tab = false;             // a tab: cells separated by tabs
  bool utf16 = false;           // a UTF-16 byte-order mark at the start
};

// The non-empty stretches of text between any bytes of delimiters.
std::vector<std::string> Split(std::string text, std::string delimiters);
// Fills table (empty on entry) with one row per line of the file, however long the line;
// up to the end mark. A UTF-8 byte-order mark at the file's start is skipped. Only `kept`
// is read: reading stops after kept.rows rows, and cells past kept.cells are dropped.
void LoadCsv(Csv_Table& table, const char* path, Csv_Extent kept = kWholeCsv,
             Csv_Signs* signs = nullptr);
// Why a table from LoadCsv lacks part of `needed` (its rows, and `needed.cells` cells in
// every row from `firstFullRow` on); "" when it has it all.
std::string CsvShortfall(const Csv_Table& table, const Csv_Signs& signs, Csv_Extent needed,
                         int firstFullRow);
// The integer a cell reads, clamped to 32 bits; 0 without digits. A double quote before
// the number is skipped, as spreadsheets quote cells ("2" reads 2).
int CellValue(const std::string& cell);
