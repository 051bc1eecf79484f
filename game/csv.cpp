#include "game/csv.h"

#include <cstdint>
#include <limits>

#include "kit/kit.h"

namespace {

// The kit cuts a longer line into pieces of one byte less than this.
constexpr int kLineBufferSize = 6000;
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
    char line[kLineBufferSize];
    do {
      line[0] = '\0';
      KitReadLine(line, kLineBufferSize, file);
      line[kLineBufferSize - 1] = '\0';  // the line ends at its first zero byte at the latest
      table.push_back(Split(line, kCellDelimiters));
    } while (!IsEndMark(table.back()) && MoreLinesIn(file));
  }
  KitCloseFile(file);  // also when the open failed: the kit ignores 0 and -1
}

int CellValue(const std::string& cell) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  std::string::size_type at = 0;
  while (at < cell.size() && IsSpaceByte(cell[at])) ++at;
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
