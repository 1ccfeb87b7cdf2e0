/*
 * Keeps the table text in strings and builds the loaders' pointer views on request. A view points
 * into the fixture's own strings, so it holds only until the text changes, the view is asked for
 * again or the fixture goes.
 */
#include "support/table_rows.h"

SheetFixture SheetFixture::Labelled(size_t rows, size_t cells,
                                    const std::function<std::string(size_t, size_t)>& label) {
  std::vector<std::vector<std::string>> all(rows, std::vector<std::string>(cells));
  for (size_t r = 0; r < rows; ++r) {
    for (size_t c = 0; c < cells; ++c) all[r][c] = label(r, c);
  }
  return SheetFixture(std::move(all));
}

SheetFixture SheetFixture::Numbered(size_t rows, size_t cells) {
  // Row 2, cell 3 holds "203". Values are unique only up to 100 cells a row: row 0, cell 100 would
  // equal row 1, cell 0.
  return Labelled(rows, cells, [](size_t r, size_t c) { return std::to_string(r * 100 + c); });
}

const SpreadsheetRows& SheetFixture::rows() {
  rows_.clear();
  for (auto& row : cells_) {
    SpreadsheetRow pointers;
    // The loop takes cells by reference, since a pointer into a copy would dangle.
    for (std::string& cell : row) pointers.push_back(cell.data());
    rows_.push_back(std::move(pointers));
  }
  return rows_;
}

LinesFixture LinesFixture::Labelled(size_t count) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < count; ++i) lines.push_back("L" + std::to_string(i));
  return LinesFixture(std::move(lines));
}

const TextLines& LinesFixture::lines() {
  pointers_.clear();
  for (std::string& line : lines_) pointers_.push_back(line.data());
  return pointers_;
}
