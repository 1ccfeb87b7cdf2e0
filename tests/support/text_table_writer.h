// Writes text tables for fixtures and the sample data set: lines ended by a carriage return and a line
// feed; cells separated by tabs. A line or cell that begins with a double quote or ends with a tab is
// written quoted, with its quotes doubled. Texts the format cannot carry (line breaks, a tab in a cell,
// two quotes in a row) are refused with an exception.
#pragma once

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

std::string BuildTextTable(const std::vector<std::string>& lines);
std::string BuildSpreadsheet(const std::vector<std::vector<std::string>>& rows);

// Sets line (or row) `index` of a text table being built, growing the table with empty ones to reach it:
// the sample set's writers fill the entries of their windows into tables that other writers also fill.
template <class Row>
void SetTableRow(std::vector<Row>& table, size_t index, std::type_identity_t<Row> row) {
  if (table.size() <= index) table.resize(index + 1);
  table[index] = std::move(row);
}
