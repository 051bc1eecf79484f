#include "game/csv.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "kit/kit.h"

namespace {

// The kit cuts a longer line into pieces of one byte less than this.
constexpr int kLineBufferSize = 6000;
// A spreadsheet saving UTF-8 text may start the file with this mark; it is no cell's byte.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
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

// The next line of the file up to its first zero byte. The kit hands a line longer than
// the buffer over in pieces; they are joined, so that a long line is one row as any other.
std::string ReadWholeLine(int file) {
  std::string line;
  bool zeroByteMet = false;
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

}  // namespace

std::vector<std::string> Split(std::string text, std::string delimiters) {
  std::vector<std::string> cells;
  std::string::size_type start = 0;
  while (start < text.size()) {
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

void LoadCsv(Csv_Table& table, const char* path) {
  const int file = KitOpenFile(path, kReadComplete);
  if (MoreLinesIn(file)) {
    std::string line = ReadWholeLine(file);
    if (line.compare(0, sizeof kByteOrderMark - 1, kByteOrderMark) == 0)
      line.erase(0, sizeof kByteOrderMark - 1);
    table.push_back(Split(line, kCellDelimiters));
    while (!IsEndMark(table.back()) && MoreLinesIn(file))
      table.push_back(Split(ReadWholeLine(file), kCellDelimiters));
  }
  KitCloseFile(file);  // also when the open failed: the kit ignores 0 and -1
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
