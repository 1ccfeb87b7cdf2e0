// Text tables: 8-bit text in lines ended by a carriage return and a line feed, kept as one string per
// line (TTextResource) or as rows of tab-separated cells (TSpreadsheetResource). Each keeps a private
// copy of the entry, cut into NUL-terminated strings in place; readers index the vectors directly.
//
// The rules of the text: the number of lines is the number of carriage returns (text after the last one
// is no line); a line or cell that begins with a double quote loses it and its last character (the
// closing quote); any run of double quotes inside stands for one; trailing tabs of a line are dropped.
// Quoting does not protect a tab in a cell. Every string lies inside the copy, whatever the bytes.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "render/resource.h"

// The largest text table read. The game's own are tens of kilobytes; a table is cut into a string per
// line and a row per line, so a megabyte of empty lines already costs some fifty megabytes of vectors.
constexpr uint32_t TEXT_TABLE_MAX_SIZE = 1u << 20;

class TTextResource : public resource {
 public:
  TTextResource(const char* name, int32_t length, const char* data);

  std::vector<char*> lines;

 private:
  std::vector<char> text;
};

class TSpreadsheetResource : public resource {
 public:
  TSpreadsheetResource(const char* name, int32_t length, const char* data);

  // Row i, cell j: the j-th tab-separated field of line i. Every row has at least one cell.
  std::vector<std::vector<char*>> rows;

 private:
  std::vector<char> text;
};
