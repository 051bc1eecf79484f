// Cutting lines into cells, the value of a cell, and reading whole files.
#include "game/csv.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <iterator>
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
      {"\"2\"", 2},  // as spreadsheets quote cells
      {"\"-1\"", -1},
      {" \"7\"", 7},
      {"\"\"5", 0},
  };
  for (const Value_Case& c : cases) EXPECT_EQ(CellValue(c.cell), c.value) << '"' << c.cell << '"';
}

struct File_Case {
  const char* name;
  std::string bytes;
  Csv_Table rows;
};

// The 6000-byte line: 2999 cells "1", then "27" across the kit's 5999-byte cut.
std::string LongLine() {
  std::string line;
  for (int cell = 0; cell < 2999; ++cell) line += "1,";
  return line + "27";
}

Csv_Table LongLineRows() {
  Csv_Row first(2999, "1");
  first.push_back("27");
  return {first, {"8"}};
}

// A line whose 5999th byte would start a double-byte character: the kit cuts it one
// byte early, and the character comes whole.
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
      {"6000-byte line is one row", LongLine() + "\r\n8\r\n", LongLineRows()},
      {"double-byte cut", LineCutBeforeDoubleByte(), {{std::string(5998, '1') + "\x83\x5c", "9"}}},
      {"zero byte ends its line",
       LongLine() + std::string("\0,5", 3) + LongLine() + "\r\n8",
       {{LongLineRows()[0]}, {"8"}}},
      {"LF alone ends lines without CR LF", "1,2\n3\n\n-1\n7\n", {{"1", "2"}, {"3"}, {}, {"-1"}}},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "5,6\r\n\xEF\xBB\xBF",
       {{"5", "6"}, {"\xEF\xBB\xBF"}}},
      {"byte-order mark alone", "\xEF\xBB\xBF", {{}}},
  };
  for (const File_Case& c : cases) {
    dir.WriteFile("sound/case.csv", c.bytes);
    Csv_Table table;
    LoadCsv(table, "sound/case.csv");
    EXPECT_EQ(table, c.rows) << c.name;
  }
  EXPECT_TRUE(KitTestMessageBoxLog().empty());
}

TEST(LoadCsv, LineOfAMegabyteIsOneRow) {
  HeadlessKit kit;
  TempDataDir dir;
  std::string line;
  for (int cell = 0; cell < 400000; ++cell) line += "12,";
  dir.WriteFile("sound/case.csv", line + "\r\n-1\r\n");
  Csv_Table table;
  LoadCsv(table, "sound/case.csv");
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0], Csv_Row(400000, "12"));
  EXPECT_EQ(table[1], Csv_Row{"-1"});
}

// The numbers of a table, cell by cell.
std::vector<std::vector<int>> Values(const Csv_Table& table) {
  std::vector<std::vector<int>> values;
  for (const Csv_Row& row : table) {
    values.emplace_back();
    for (const std::string& cell : row) values.back().push_back(CellValue(cell));
  }
  return values;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Every cell of the text in double quotes.
std::string Quoted(const std::string& bytes) {
  std::string quoted;
  bool inCell = false;
  for (size_t at = 0; at <= bytes.size(); ++at) {
    const bool cellEnds = at == bytes.size() || bytes[at] == ',' || bytes[at] == '\r';
    if (inCell && cellEnds) quoted += '"';
    if (!inCell && !cellEnds && bytes[at] != '\n') quoted += '"';
    inCell = !cellEnds && bytes[at] != '\n';
    if (at < bytes.size()) quoted += bytes[at];
  }
  return quoted;
}

// The castle's files as a spreadsheet saves them again: LF line ends, a byte-order mark,
// every cell quoted. Each edit reads the same numbers as the shipped file.
TEST(LoadCsv, CastleFilesSavedBySpreadsheetsReadTheSameNumbers) {
  HeadlessKit kit;
  TempDataDir dir;
  for (const char* name :
       {"sound/stage.csv", "sound/stage2.csv", "sound/enemy.csv", "sound/enemy2.csv"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(dir.CopyShipped(name));
    Csv_Table shipped;
    LoadCsv(shipped, name);
    ASSERT_GT(shipped.size(), 2u);
    std::ifstream file(DataDirPath() + "/" + name, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    for (const std::string& edited :
         {Replaced(bytes, "\r\n", "\n"), "\xEF\xBB\xBF" + bytes, Quoted(bytes)}) {
      dir.WriteFile("sound/edited.csv", edited);
      Csv_Table table;
      LoadCsv(table, "sound/edited.csv");
      EXPECT_EQ(Values(table), Values(shipped));
    }
  }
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
