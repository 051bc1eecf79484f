// Comma-separated data files read into tables of byte strings.
#pragma once

#include <string>
#include <vector>

using Csv_Row = std::vector<std::string>;
using Csv_Table = std::vector<Csv_Row>;

// The non-empty stretches of text between any bytes of delimiters.
std::vector<std::string> Split(std::string text, std::string delimiters);
// Fills table (empty on entry) with one row per line of the file, however long the line;
// up to the end mark. A UTF-8 byte-order mark at the file's start is skipped.
void LoadCsv(Csv_Table& table, const char* path);
// The integer a cell reads, clamped to 32 bits; 0 without digits. A double quote before
// the number is skipped, as spreadsheets quote cells ("2" reads 2).
int CellValue(const std::string& cell);
