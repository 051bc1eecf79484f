#include "game/csv.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "kit/kit.h"

namespace {

// The kit cuts a longer line into pieces of one byte less than this.
constexpr int kLineBufferSize = 6000;
// A spreadsheet saving UTF-8 text may start the file with this mark; it is no cell's byte.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
// Spreadsheets save "Unicode text" as UTF-16 with one of these marks, and tabs between cells.
constexpr char kUtf16LittleEndianMark[] = "\xFF\xFE";
constexpr char kUtf16BigEndianMark[] = "\xFE\xFF";
constexpr char kQuote = '"';
constexpr const char* kCellDelimiters = ",";
constexpr int kEndMark = -1;
constexpr int kReadComplete = 0;  // asks the kit for reads finished when the call returns

bool IsSpaceByte(char byte) {
  switch (byte) {
    case ' ':
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
      return true;
    default:
      return false;
  }
}

bool IsDigitByte(char byte) { return byte >= '0' && byte <= '9'; }

bool MoreLinesIn(int file) { return KitAtEndOfFile(file) == 0; }

bool IsEndMark(const Csv_Row& row) { return !row.empty() && CellValue(row[0]) == kEndMark; }

bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The cells Split gives, the first `most` of them only.
std::vector<std::string> SplitAtMost(const std::string& text, const std::string& delimiters,
                                     size_t most) {
  std::vector<std::string> cells;
  std::string::size_type start = 0;
  while (start < text.size() && cells.size() < most) {
    const std::string::size_type cut =
        delimiters.empty() ? std::string::npos : text.find_first_of(delimiters, start);
    if (cut == std::string::npos) {
      cells.push_back(text.substr(start));
      break;
    }
    if (cut > start) cells.push_back(text.substr(start, cut - start));
    start = cut + 1;
  }
  return cells;
}

size_t CountOrZero(int count) { return count > 0 ? static_cast<size_t>(count) : 0; }

// The next line of the file up to its first zero byte. The kit hands a line longer than
// the buffer over in pieces; they are joined, so that a long line is one row as any other.
// zeroByteMet tells whether the line went on past a zero byte.
std::string ReadWholeLine(int file, bool& zeroByteMet) {
  std::string line;
  zeroByteMet = false;
  char piece[kLineBufferSize];
  do {
    piece[0] = '\0';
    const int length = KitReadLine(piece, kLineBufferSize, file);
    piece[kLineBufferSize - 1] = '\0';  // the piece ends at its first zero byte at the latest
    if (!zeroByteMet) line += piece;
    zeroByteMet = zeroByteMet || length > static_cast<int>(std::strlen(piece));
  } while (KitLineGoesOn(file) == 1);
  return line;
}

// Notes what the line shows of a file in a form the reader does not take.
void NoteSigns(const std::string& line, bool firstLine, bool zeroByteMet, Csv_Signs& signs) {
  if (firstLine &&
      (StartsWith(line, kUtf16LittleEndianMark) || StartsWith(line, kUtf16BigEndianMark))) {
    signs.utf16 = true;
  }
  signs.utf16 = signs.utf16 || zeroByteMet;  // every other byte of UTF-16 digits is zero
  signs.carriageReturn = signs.carriageReturn || line.find('\r') != std::string::npos;
  signs.tab = signs.tab || line.find('\t') != std::string::npos;
}

// The first row from firstFullRow on (and before `rows`) with fewer than `cells` cells; -1
// for none.
int FirstShortRow(const Csv_Table& table, int firstFullRow, int rows, int cells) {
  const int last = std::min(rows, static_cast<int>(table.size()));
  for (int row = firstFullRow; row < last; ++row) {
    if (static_cast<int>(table[row].size()) < cells) return row;
  }
  return -1;
}

}  // namespace

std::vector<std::string> Split(std::string text, std::string delimiters) {
  return SplitAtMost(text, delimiters, std::numeric_limits<size_t>::max());
}

void LoadCsv(Csv_Table& table, const char* path, Csv_Extent kept, Csv_Signs* signs) {
  Csv_Signs seen;
  const int file = KitOpenFile(path, kReadComplete);
  seen.opened = file > 0;
  const size_t rows = CountOrZero(kept.rows);
  const size_t cells = CountOrZero(kept.cells);
  while ((table.empty() || !IsEndMark(table.back())) && table.size() < rows && MoreLinesIn(file)) {
    bool zeroByteMet = false;
    std::string line = ReadWholeLine(file, zeroByteMet);
    NoteSigns(line, table.empty(), zeroByteMet, seen);
    if (table.empty() && StartsWith(line, kByteOrderMark)) line.erase(0, sizeof kByteOrderMark - 1);
    table.push_back(SplitAtMost(line, kCellDelimiters, cells));
  }
  KitCloseFile(file);  // also when the open failed: the kit ignores 0 and -1
  if (signs != nullptr) *signs = seen;
}

std::string CsvShortfall(const Csv_Table& table, const Csv_Signs& signs, Csv_Extent needed,
                         int firstFullRow) {
  const bool shortOfRows = static_cast<int>(table.size()) < needed.rows;
  const int shortRow = FirstShortRow(table, firstFullRow, needed.rows, needed.cells);
  if (!shortOfRows && shortRow < 0) return "";
  if (!signs.opened) return "the file could not be opened";
  if (table.empty()) return "the file is empty";
  if (signs.utf16) return "the text is UTF-16; save it as Shift-JIS or UTF-8";
  if (shortOfRows && signs.carriageReturn) return "line ends are CR only";
  if (signs.tab) return "cells are separated by tabs, not commas";
  // An end mark that cuts the file short is the cause, also of its own line's few cells.
  const int lastRow = static_cast<int>(table.size()) - 1;
  const bool endMarkEarly = shortOfRows && IsEndMark(table.back());
  if (shortRow >= 0 && !(endMarkEarly && shortRow == lastRow)) {
    return "line " + std::to_string(shortRow + 1) + " holds " +
           std::to_string(table[shortRow].size()) + " of the " + std::to_string(needed.cells) +
           " cells needed";
  }
  const std::string lines = std::to_string(needed.rows) + " lines needed";
  if (endMarkEarly)
    return "the end mark (-1) on line " + std::to_string(lastRow + 1) + " comes before the " +
           lines;
  return "the file ends after " + std::to_string(table.size()) + " of the " + lines;
}

int CellValue(const std::string& cell) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  std::string::size_type at = 0;
  while (at < cell.size() && IsSpaceByte(cell[at])) ++at;
  if (at < cell.size() && cell[at] == kQuote) ++at;  // a quoted cell reads as its content
  bool negative = false;
  if (at < cell.size() && (cell[at] == '+' || cell[at] == '-')) {
    negative = cell[at] == '-';
    ++at;
  }
  // Counted as a magnitude that stops growing once past the range, so any length is safe.
  std::int64_t magnitude = 0;
  for (; at < cell.size() && IsDigitByte(cell[at]); ++at) {
    if (magnitude <= kMax) magnitude = magnitude * 10 + (cell[at] - '0');
  }
  if (negative) return static_cast<int>(-magnitude < kMin ? kMin : -magnitude);
  return static_cast<int>(magnitude > kMax ? kMax : magnitude);
}
