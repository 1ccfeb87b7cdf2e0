// How the start-up loaders see a text table: rows of tab-separated cells (a spreadsheet) or lines, as
// the text-table resources hold them. A row or cell that a loader reads must exist: the loaders check
// the counts first and report a short table as an error naming the table, the row and what was needed,
// never reading past its end. Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using SpreadsheetRow = std::vector<char*>;
using SpreadsheetRows = std::vector<SpreadsheetRow>;
using TextLines = std::vector<char*>;

// One row of a spreadsheet with where it came from, for the error texts.
struct TableRow {
  const SpreadsheetRow& cells;
  const char* table;
  size_t index;

  // False (with the error recorded) when the row has fewer cells than count.
  bool Need(size_t count) const;
  // Cell readers for cells the caller has checked with Need; a null cell reads as empty.
  const char* Text(size_t cell) const { return cells[cell] ? cells[cell] : ""; }
  int32_t Int(size_t cell) const;
  float Float(size_t cell) const;
};

// False (with the error recorded) when the table has fewer rows or lines than count.
bool NeedRows(const char* table, const SpreadsheetRows& rows, size_t count);
bool NeedLines(const char* table, const TextLines& lines, size_t count);
// Records the error text, writes it to the console and the port log, and answers false.
bool TableError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text of the last table error, for the start-up log and for tests.
const std::string& LastTableError();
