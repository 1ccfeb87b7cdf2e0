/*
 * Joins lines or cells into a text table, passing each piece through Field, which checks it and
 * quotes it where needed.
 */
#include "support/text_table_writer.h"

#include <stdexcept>

namespace {

// Doubles each inner quote and wraps the result: a quote followed by a becomes three quotes, a,
// and one quote.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

void Check(const std::string& text, bool cell) {
  if (text.find_first_of("\r\n") != std::string::npos)
    throw std::invalid_argument("line break in a text table");
  if (cell && text.find('\t') != std::string::npos) throw std::invalid_argument("tab in a spreadsheet cell");
  if (text.find("\"\"") != std::string::npos)
    throw std::invalid_argument("two quotes in a row in a text table");
}

std::string Field(const std::string& text, bool cell) {
  Check(text, cell);
  // The empty test guards front and back. A trailing tab can occur only in a whole line, because
  // Check refuses tabs in cells.
  bool quote = !text.empty() && (text.front() == '"' || text.back() == '\t');
  return quote ? Quoted(text) : text;
}

}  // namespace

std::string BuildTextTable(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += Field(line, false) + "\r\n";
  return out;
}

std::string BuildSpreadsheet(const std::vector<std::vector<std::string>>& rows) {
  std::string out;
  for (const std::vector<std::string>& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) {
      if (i) out += '\t';
      out += Field(row[i], true);
    }
    out += "\r\n";
  }
  return out;
}
