// Cutting lines into cells, the value of a cell, and reading whole files.
#include "game/csv.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "kit/kit_test.h"
#include "tests/support/test_support.h"

namespace {

using Cells = std::vector<std::string>;

struct Split_Case {
  const char* name;
  std::string text;
  std::string delimiters;
  Cells cells;
};

TEST(Split, CellsAreTheNonEmptyStretchesBetweenDelimiters) {
  const Split_Case cases[] = {
      {"plain", "1,2,3", ",", {"1", "2", "3"}},
      {"empty fields dropped", ",,5,,7,", ",", {"5", "7"}},
      {"commas alone", ",,,", ",", {}},
      {"empty text", "", ",", {}},
      {"no delimiter in text", "42", ",", {"42"}},
      {"empty delimiter set", "1,2", "", {"1,2"}},
      {"empty text and set", "", "", {}},
      {"every byte of the set", "a;b,c", ";,", {"a", "b", "c"}},
      {"nothing trimmed", " 5, 6\r", ",", {" 5", " 6\r"}},
      {"quotes are ordinary", "\"a,b\"", ",", {"\"a", "b\""}},
      {"double-byte text kept", "\x83\x5c\x95\x5c,1", ",", {"\x83\x5c\x95\x5c", "1"}},
  };
  for (const Split_Case& c : cases) EXPECT_EQ(Split(c.text, c.delimiters), c.cells) << c.name;
}

TEST(Split, LeavesTheCallersStringsAlone) {
  const std::string text = ",a,,b";
  const std::string delimiters = ",";
  Split(text, delimiters);
  EXPECT_EQ(text, ",a,,b");
  EXPECT_EQ(delimiters, ",");
}

struct Value_Case {
  std::string cell;
  int value;
};

TEST(CellValue, ReadsLeadingSignedDecimalClampedTo32Bits) {
  const Value_Case cases[] = {
      {"12", 12},
      {"012", 12},
      {"+12", 12},
      {"12a", 12},
      {" -1", -1},
      {" \t\n\v\f\r7", 7},
      {"5\r", 5},
      {"3.9", 3},
      {"a12", 0},
      {"0x10", 0},
      {"", 0},
      {"-", 0},
      {"- 5", 0},
      {"--5", 0},
      {"\x82\x4f", 0},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"99999999999999999999999999", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-2147483649", INT_MIN},
      {"-99999999999999999999999999", INT_MIN},
  };
  for (const Value_Case& c : cases) EXPECT_EQ(CellValue(c.cell), c.value) << '"' << c.cell << '"';
}

struct File_Case {
  const char* name;
  std::string bytes;
  Csv_Table rows;
};

// The 6000-byte line: 5999 bytes ending in the cell "2", then the byte "7".
std::string LongLine() {
  std::string line;
  for (int cell = 0; cell < 2999; ++cell) line += "1,";
  return line + "27";
}

Csv_Table LongLineRows() {
  Csv_Row first(2999, "1");
  first.push_back("2");
  return {first, {"7"}, {"8"}};
}

// A line whose 5999th byte would start a double-byte character is cut one byte early.
std::string LineCutBeforeDoubleByte() { return std::string(5998, '1') + "\x83\x5c,9"; }

TEST(LoadCsv, ReadsOneRowPerLineUpToTheEndMark) {
  HeadlessKit kit;
  TempDataDir dir;
  const File_Case cases[] = {
      {"end mark", "1,2,3\r\n4,5\r\n-1\r\n7\r\n", {{"1", "2", "3"}, {"4", "5"}, {"-1"}}},
      {"end mark first", "-1,9\r\n1\r\n", {{"-1", "9"}}},
      {"-1 later in a row", "5,-1\r\n6", {{"5", "-1"}, {"6"}}},
      {"spaced end mark", " -1\r\n7", {{" -1"}}},
      {"commas", ",,5,,7,\r\n42\r\n", {{"5", "7"}, {"42"}}},
      {"empty lines kept", "1\r\n\r\n,,\r\n2\r\n", {{"1"}, {}, {}, {"2"}}},
      {"no final CR LF", "1\r\n2", {{"1"}, {"2"}}},
      {"final CR LF", "1\r\n2\r\n", {{"1"}, {"2"}}},
      {"lone CR and LF", " 5, 6\r\r\n1\n2\r\n", {{" 5", " 6\r"}, {"1\n2"}}},
      {"empty file", "", {}},
      {"6000-byte line", LongLine() + "\r\n8\r\n", LongLineRows()},
      {"double-byte cut", LineCutBeforeDoubleByte(), {{std::string(5998, '1')}, {"\x83\x5c", "9"}}},
  };
  for (const File_Case& c : cases) {
    dir.WriteFile("sound/case.csv", c.bytes);
    Csv_Table table;
    LoadCsv(table, "sound/case.csv");
    EXPECT_EQ(table, c.rows) << c.name;
  }
  EXPECT_TRUE(KitTestMessageBoxLog().empty());
}

TEST(LoadCsv, MissingFileGivesAnEmptyTableSilently) {
  HeadlessKit kit;
  TempDataDir dir;
  Csv_Table table;
  LoadCsv(table, "sound/none.csv");
  EXPECT_TRUE(table.empty());
  EXPECT_TRUE(KitTestMessageBoxLog().empty());
}

}  // namespace
