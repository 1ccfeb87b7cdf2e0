// Writes text tables for fixtures and the sample data set: lines ended by a carriage return and a line
// feed; cells separated by tabs. A line or cell that begins with a double quote or ends with a tab is
// written quoted, with its quotes doubled. Texts the format cannot carry (line breaks, a tab in a cell,
// two quotes in a row) are refused with an exception.
#pragma once

#include <string>
#include <vector>

std::string BuildTextTable(const std::vector<std::string>& lines);
std::string BuildSpreadsheet(const std::vector<std::vector<std::string>>& rows);
