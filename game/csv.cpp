// STUB: replaced by the module's real code.
#include "game/csv.h"

std::vector<std::string> Split(std::string, std::string) { return {}; }
void LoadCsv(Csv_Table&, const char*) {}
int CellValue(const std::string&) { return 0; }
