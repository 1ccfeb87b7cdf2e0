// Text tables in memory for the loader tests: rows of cells or lines held as strings, seen by the
// loaders the way the text-table resources show them (vectors of pointers into the text).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/tablerows.h"

class SheetFixture {
 public:
  SheetFixture() = default;
  explicit SheetFixture(std::vector<std::vector<std::string>> cells) : cells_(std::move(cells)) {}
  // rows x cells, each cell the text label(row, cell) gives.
  static SheetFixture Labelled(size_t rows, size_t cells,
                               const std::function<std::string(size_t, size_t)>& label);
  // Each cell holds row x 100 + cell as a decimal number: a field read from a wrong row or cell shows.
  static SheetFixture Numbered(size_t rows, size_t cells);

  std::vector<std::vector<std::string>>& cells() { return cells_; }
  // The pointers are rebuilt on each call, after any change to the cells.
  const SpreadsheetRows& rows();

 private:
  std::vector<std::vector<std::string>> cells_;
  SpreadsheetRows rows_;
};

class LinesFixture {
 public:
  LinesFixture() = default;
  explicit LinesFixture(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  // Lines "L0", "L1", ...: the text shows which line a field came from.
  static LinesFixture Labelled(size_t count);

  std::vector<std::string>& texts() { return lines_; }
  const TextLines& lines();

 private:
  std::vector<std::string> lines_;
  TextLines pointers_;
};
