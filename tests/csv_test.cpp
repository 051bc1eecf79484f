// Cutting lines into cells, the value of a cell, and reading whole files.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "game/csv.h"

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

}  // namespace
