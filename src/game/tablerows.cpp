/*
 * Checks table sizes and turns cells into numbers; a failed check goes through TableError, which
 * stores the message, logs it and answers false, so its result can be returned directly.
 */
#include "game/tablerows.h"

#include <cstdarg>
#include <cstdio>

#include "base/log.h"
#include "base/number_text.h"

namespace {
std::string gLastTableError;
}

// Text turns a null cell into an empty string before parsing, but the index itself must have
// passed Need.
int32_t TableRow::Int(size_t cell) const {
  return ParseLeadingInt(Text(cell));
}

float TableRow::Float(size_t cell) const {
  return ParseLeadingFloat(Text(cell));
}

bool TableRow::Need(size_t count) const {
  if (cells.size() >= count) return true;
  return TableError("Text table %s: row %zu has %zu cells, at least %zu needed.", table, index, cells.size(),
                    count);
}

bool NeedRows(const char* table, const SpreadsheetRows& rows, size_t count) {
  if (rows.size() >= count) return true;
  return TableError("Text table %s: %zu rows, at least %zu needed.", table, rows.size(), count);
}

bool NeedLines(const char* table, const TextLines& lines, size_t count) {
  if (lines.size() >= count) return true;
  return TableError("Text table %s: %zu lines, at least %zu needed.", table, lines.size(), count);
}

bool TableError(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  // A message longer than 511 characters is cut to fit and still terminated.
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  gLastTableError = text;
  vorlix_logMessage(LOG_CONSOLE | LOG_PORT, "%s\n", text);
  return false;
}

const std::string& LastTableError() {
  return gLastTableError;
}
