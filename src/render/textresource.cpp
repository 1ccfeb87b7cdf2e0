#include "render/textresource.h"

#include <algorithm>
#include <cstring>

namespace {

// Two zero bytes follow the copy, so a string cut at the very end is still terminated and the step over
// a line's line feed never leaves the buffer.
constexpr size_t kTail = 2;

size_t CopyText(std::vector<char>& text, int32_t length, const char* data) {
  size_t n = (length > 0 && data) ? static_cast<size_t>(length) : 0;
  text.assign(n + kTail, '\0');
  if (n) memcpy(text.data(), data, n);
  return n;
}

// Every run of double quotes becomes one.
void CollapseQuotes(char* s) {
  char* out = s;
  for (const char* in = s; *in; ++in) {
    *out++ = *in;
    if (*in == '"')
      while (in[1] == '"') ++in;
  }
  *out = '\0';
}

size_t FindReturn(const std::vector<char>& text, size_t from, size_t end) {
  const void* hit = from < end ? memchr(text.data() + from, '\r', end - from) : nullptr;
  return hit ? static_cast<size_t>(static_cast<const char*>(hit) - text.data()) : end;
}

}  // namespace

TTextResource::TTextResource(const char* name, int32_t length, const char* data)
    : resource(name, RESOURCE_TYPE_TEXT) {
  size_t end = CopyText(text, length, data);
  size_t count = static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(end), '\r'));
  lines.reserve(count);
  size_t p = 0;
  for (size_t i = 0; i < count; ++i) {
    size_t q = FindReturn(text, p, end);
    if (q == end) {
      // A lone carriage return was stepped over with the byte after it: the lines it counted are empty.
      lines.push_back(text.data() + end);
      continue;
    }
    size_t start = p;
    if (text[p] == '"') {
      start = p + 1;
      size_t e = q;
      while (e > start && text[e - 1] == '\t') --e;
      // The closing quote goes; a quote alone on its line leaves an empty string.
      text[e > start ? e - 1 : e] = '\0';
    } else {
      size_t e = q;
      while (e > start && text[e - 1] == '\t') --e;
      text[e] = '\0';
    }
    CollapseQuotes(text.data() + start);
    lines.push_back(text.data() + start);
    p = std::min(q + 2, end);
  }
}

TSpreadsheetResource::TSpreadsheetResource(const char* name, int32_t length, const char* data)
    : resource(name, RESOURCE_TYPE_TEXT) {
  size_t end = CopyText(text, length, data);
  size_t count = static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(end), '\r'));
  rows.resize(count);
  size_t p = 0;
  for (size_t i = 0; i < count; ++i) {
    std::vector<char*>& row = rows[i];
    size_t q = FindReturn(text, p, end);
    if (q == end) {
      row.push_back(text.data() + end);
      continue;
    }
    size_t cells = static_cast<size_t>(std::count(text.begin() + static_cast<long>(p),
                                                  text.begin() + static_cast<long>(q), '\t')) +
                   1;
    row.reserve(cells);
    size_t r = p;
    for (size_t c = 0; c < cells; ++c) {
      size_t start = text[r] == '"' ? r + 1 : r;
      size_t sep = start;
      while (text[sep] != '\t' && text[sep] != '\r') ++sep;
      if (start != r) text[sep - 1] = '\0';  // the closing quote
      text[sep] = '\0';
      CollapseQuotes(text.data() + start);
      row.push_back(text.data() + start);
      r = sep + 1;
    }
    p = std::min(q + 2, end);
  }
}
