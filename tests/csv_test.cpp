// Cutting lines into cells, the value of a cell, and reading whole files.
#include "game/csv.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/kit_test.h"
#include "tests/support/special_files.h"
#include "tests/support/test_support.h"

namespace {

using Cells = std::vector<std::string>;

// One Split call per case: the text, the set of delimiter bytes, and the cells expected; `name`
// labels a failing case.
struct Split_Case {
  const char* name;
  std::string text;
  std::string delimiters;
  Cells cells;
};

// Any byte of the delimiter set ends a cell, and empty stretches are dropped rather than kept as
// empty cells: ",,5,,7," gives only "5" and "7". An empty set gives the whole text as one cell,
// while empty text gives no cells at all. Spaces, CR and double quotes pass through into the cells
// untouched.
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

// Leading whitespace (space, tab, LF, VT, FF, CR) is skipped, then one optional sign, then digits
// up to the first non-digit. Anything else first gives 0, so "0x10" is 0 and "- 5" is 0.
// Out-of-range values clamp: "2147483648" gives INT_MAX. A single double quote after the
// whitespace is passed over, but two quotes in a row give 0.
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
  // The cell is printed in quotes so that leading spaces or a CR show in the failure message.
  for (const Value_Case& c : cases) EXPECT_EQ(CellValue(c.cell), c.value) << '"' << c.cell << '"';
}

// The raw bytes written to the file, and the table LoadCsv must build from them.
struct File_Case {
  const char* name;
  std::string bytes;
  Csv_Table rows;
};

// The 6000-byte line: 2999 cells "1", then "27" across the kit's 5999-byte cut.
std::string LongLine() {
  // 2999 × "1," fills 5998 bytes, so the cut falls inside "27". The expected row holds "27" whole,
  // which requires the reader to join the pieces before splitting.
  std::string line;
  for (int cell = 0; cell < 2999; ++cell) line += "1,";
  return line + "27";
}

// The table expected from LongLine() followed by "\r\n8".
Csv_Table LongLineRows() {
  Csv_Row first(2999, "1");
  first.push_back("27");
  return {first, {"8"}};
}

// A line whose 5999th byte would start a double-byte character: the kit cuts it one
// byte early, and the character comes whole.
std::string LineCutBeforeDoubleByte() { return std::string(5998, '1') + "\x83\x5c,9"; }

// A row whose first cell is "-1" (leading spaces allowed) is kept and ends the reading. A "-1" in
// any later cell does not. Empty lines become empty rows, but a final CR LF adds none. When the
// file has CR LF, a lone LF or CR stays inside its cell; LF ends lines only in a file without CR
// LF. A zero byte drops the rest of its line. A byte-order mark is stripped only at the very
// start.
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
  // Each case overwrites the same path and loads into a fresh table.
  for (const File_Case& c : cases) {
    dir.WriteFile("sound/case.csv", c.bytes);
    Csv_Table table;
    LoadCsv(table, "sound/case.csv");
    EXPECT_EQ(table, c.rows) << c.name;
  }
  // None of the inputs above, odd as some are, may raise a message box.
  EXPECT_TRUE(KitTestMessageBoxLog().empty());
}

TEST(LoadCsv, LineOfAMegabyteIsOneRow) {
  HeadlessKit kit;
  TempDataDir dir;
  std::string line;
  // 400000 × "12," is 1.2 million bytes on one line. Its trailing comma must not add an empty
  // cell.
  for (int cell = 0; cell < 400000; ++cell) line += "12,";
  dir.WriteFile("sound/case.csv", line + "\r\n-1\r\n");
  Csv_Table table;
  LoadCsv(table, "sound/case.csv");
  // Asserted first so the two row lookups below cannot index past the table.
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

// The search resumes after the inserted text, so a replacement containing `from` cannot loop. For
// example, "\r\n" → "\r\r\n" in "a\r\n" replaces at 1, then searches from 4 and finds nothing.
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

// A file of `rows` lines of `cells` cells each, every cell telling its line and place.
std::string Grid(int rows, int cells) {
  // The cell at row r, place c holds r*1000+c; for example row 2, cell 5 is "2005". Each line's
  // trailing comma yields no extra cell.
  std::string bytes;
  for (int row = 0; row < rows; ++row) {
    for (int cell = 0; cell < cells; ++cell) bytes += std::to_string(row * 1000 + cell) + ",";
    bytes += "\r\n";
  }
  return bytes;
}

// The table Grid(rows, cells) loads as, built directly.
Csv_Table GridRows(int rows, int cells) {
  Csv_Table table(static_cast<size_t>(rows));
  for (int row = 0; row < rows; ++row) {
    for (int cell = 0; cell < cells; ++cell)
      table[row].push_back(std::to_string(row * 1000 + cell));
  }
  return table;
}

// A reader asked for part of a file keeps that part and reads no line past it: a tab or a
// CR in the lines below is never seen, and a megabyte-long line there costs nothing.
TEST(LoadCsv, KeepsOnlyWhatIsUsedAndReadsNoFurther) {
  HeadlessKit kit;
  TempDataDir dir;
  const std::string unread = "1\t2\r3,\x82\r\n" + std::string(1 << 20, '7') + "\r\n";
  dir.WriteFile("sound/stage.csv", Grid(70, 100) + unread);
  const struct {
    Csv_Extent kept;
    Csv_Table rows;
  } cases[] = {
      {{64, 64}, GridRows(64, 64)},
      {{25, 4}, GridRows(25, 4)},
      {{1, 1}, GridRows(1, 1)},
      {{70, 100}, GridRows(70, 100)},
      {{0, 5}, {}},
      {{3, 0}, {{}, {}, {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kept.rows << " rows of " << c.kept.cells);
    Csv_Table table;
    Csv_Signs signs;
    LoadCsv(table, "sound/stage.csv", c.kept, &signs);
    EXPECT_EQ(table, c.rows);
    EXPECT_TRUE(signs.opened);
    EXPECT_FALSE(signs.tab || signs.carriageReturn || signs.utf16);
  }
  // Read whole, the lines below are met.
  Csv_Table table;
  Csv_Signs signs;
  LoadCsv(table, "sound/stage.csv", kWholeCsv, &signs);
  // 70 grid lines plus the two unread lines.
  EXPECT_EQ(table.size(), 72u);
  EXPECT_TRUE(signs.tab && signs.carriageReturn);
  // The end mark still ends the reading within the part kept.
  dir.WriteFile("sound/stage.csv", "1,2,3\r\n-1,9,9\r\n4\r\n");
  table.clear();
  // The cut to two cells leaves the "-1" row as {"-1", "9"}, and the rows after it are not read.
  LoadCsv(table, "sound/stage.csv", {64, 2});
  EXPECT_EQ(table, (Csv_Table{{"1", "2"}, {"-1", "9"}}));
}

// Files saved in a form the reader does not take, by what the reader notices of each.
TEST(LoadCsv, NoticesFormsItDoesNotTake) {
  HeadlessKit kit;
  TempDataDir dir;
  using namespace std::string_literals;
  const struct {
    const char* name;
    std::string bytes;
    bool carriageReturn, tab, utf16;
  } cases[] = {
      {"CR LF", "1,2\r\n3,4\r\n", false, false, false},
      {"LF", "1,2\n3,4\n", false, false, false},
      {"CR only", "1,2\r3,4\r", true, false, false},
      {"tabs", "1\t2\r\n3\t4\r\n", false, true, false},
      {"UTF-16 little-endian", "\xFF\xFE"s + "1\0,\0002\0\r\0\n\0"s, false, false, true},
      {"UTF-16 big-endian", "\xFE\xFF"s + "\0001\0,\0002\0\r\0\n"s, false, false, true},
      {"UTF-16 without a mark", "1\0,\0002\0\r\0\n\0"s, false, false, true},
      {"spreadsheet's Unicode text", "\xFF\xFE"s + "1\0\t\0002\0\r\0\n\0"s, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir.WriteFile("sound/case.csv", c.bytes);
    Csv_Table table;
    Csv_Signs signs;
    LoadCsv(table, "sound/case.csv", kWholeCsv, &signs);
    EXPECT_TRUE(signs.opened);
    EXPECT_EQ(signs.carriageReturn, c.carriageReturn);
    EXPECT_EQ(signs.tab, c.tab);
    EXPECT_EQ(signs.utf16, c.utf16);
  }
}

// The reason given for a table that falls short of what a floor needs, most telling first.
TEST(CsvShortfall, NamesWhyATableFallsShort) {
  HeadlessKit kit;
  TempDataDir dir;
  using namespace std::string_literals;
  const std::string map = Grid(64, 64);
  const struct {
    const char* name;
    std::string bytes;
    Csv_Extent needed;
    int firstFullRow;
    std::string reason;
  } cases[] = {
      {"whole map", map, {64, 64}, 0, ""},
      {"wider and longer", Grid(70, 80), {64, 64}, 0, ""},
      {"empty", "", {64, 64}, 0, "the file is empty"},
      {"CR only", Replaced(map, "\r\n", "\r"), {64, 64}, 0, "line ends are CR only"},
      {"tabs", Replaced(map, ",", "\t"), {64, 64}, 0, "cells are separated by tabs, not commas"},
      {"UTF-16",
       "\xFF\xFE"s + "1\0,\0"s,
       {64, 64},
       0,
       "the text is UTF-16; save it as Shift-JIS or UTF-8"},
      {"63 lines", Grid(63, 64), {64, 64}, 0, "the file ends after 63 of the 64 lines needed"},
      {"short line",
       Grid(10, 64) + Grid(1, 9) + Grid(53, 64),
       {64, 64},
       0,
       "line 11 holds 9 of the 64 cells needed"},
      {"empty line",
       Grid(6, 64) + "\r\n" + Grid(57, 64),
       {64, 64},
       0,
       "line 7 holds 0 of the 64 cells needed"},
      {"end mark early",
       Grid(40, 64) + "-1\r\n" + Grid(23, 64),
       {64, 64},
       0,
       "the end mark (-1) on line 41 comes before the 64 lines needed"},
      {"heading of one cell", "x\r\n" + Grid(24, 4), {25, 4}, 1, ""},
      {"enemy line of three cells",
       "x\r\n" + Grid(5, 4) + Grid(1, 3) + Grid(18, 4),
       {25, 4},
       1,
       "line 7 holds 3 of the 4 cells needed"},
      {"a CR in a full file", Replaced(map, "\r\n", "\r\r\n"), {64, 64}, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir.WriteFile("sound/case.csv", c.bytes);
    Csv_Table table;
    Csv_Signs signs;
    LoadCsv(table, "sound/case.csv", c.needed, &signs);
    EXPECT_EQ(CsvShortfall(table, signs, c.needed, c.firstFullRow), c.reason);
  }
  Csv_Table table;
  Csv_Signs signs;
  // A missing file clears `opened`, and that is reported ahead of every other reason.
  LoadCsv(table, "sound/none.csv", {64, 64}, &signs);
  EXPECT_FALSE(signs.opened);
  EXPECT_EQ(CsvShortfall(table, signs, {64, 64}, 0), "the file could not be opened");
}

// What the kit refuses to open (no regular file, or past its size) reads as a missing file.
TEST(LoadCsv, RefusedFilesGiveAnEmptyTableAtOnce) {
  HeadlessKit kit;
  TempDataDir dir;
  HangWatchdog watchdog(30);
  for (const Special_File& special : SpecialFiles()) {
    SCOPED_TRACE(special.name);
    ASSERT_TRUE(special.make("sound/stage.csv"));
    Csv_Table table;
    Csv_Signs signs;
    LoadCsv(table, "sound/stage.csv", {64, 64}, &signs);
    EXPECT_TRUE(table.empty());
    EXPECT_FALSE(signs.opened);
  }
  // Past 4 MB, whatever the first lines hold.
  std::string oversized = Grid(64, 64);
  // One byte past 4 MiB, padded with LF. The 64×64 grid at its start would otherwise load as a
  // full map.
  oversized.resize(4 * 1024 * 1024 + 1, '\n');
  // Clears what the last special case left at the path, so the write below makes a regular file.
  std::filesystem::remove("sound/stage.csv");  // the socket of the last case
  dir.WriteFile("sound/stage.csv", oversized);
  // Confirms the whole oversized file reached the disk before the load.
  ASSERT_EQ(std::filesystem::file_size("sound/stage.csv"), oversized.size());
  Csv_Table table;
  Csv_Signs signs;
  LoadCsv(table, "sound/stage.csv", {64, 64}, &signs);
  EXPECT_TRUE(table.empty());
  EXPECT_FALSE(signs.opened);
}

// A missing file raises no message box and leaves the table empty.
TEST(LoadCsv, MissingFileGivesAnEmptyTableSilently) {
  HeadlessKit kit;
  TempDataDir dir;
  Csv_Table table;
  LoadCsv(table, "sound/none.csv");
  EXPECT_TRUE(table.empty());
  EXPECT_TRUE(KitTestMessageBoxLog().empty());
}

}  // namespace
