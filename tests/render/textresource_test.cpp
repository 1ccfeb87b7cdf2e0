/*
 * Feeds short in-memory texts to the line and cell parsers and compares the strings they yield,
 * then checks the freshly built state of resources and samples. Two helpers turn a parsed table
 * into plain string vectors, so a whole table can be compared with one equality. The writer test
 * runs the other way: it builds text from strings and passes it through the same helpers, so
 * writer and parser must agree on quoting.
 */
#include "render/textresource.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "render/sample.h"
#include "support/text_table_writer.h"

namespace {

// The length is passed explicitly, so a zero byte inside the text reaches the parser instead of
// ending the input early.
std::vector<std::string> Lines(const std::string& text) {
  TTextResource table("t.txt", static_cast<int32_t>(text.size()), text.data());
  return {table.lines.begin(), table.lines.end()};
}

std::vector<std::vector<std::string>> Cells(const std::string& text) {
  TSpreadsheetResource table("t.txt", static_cast<int32_t>(text.size()), text.data());
  std::vector<std::vector<std::string>> rows;
  // Each row is copied into strings of its own, because the table is destroyed when the function
  // returns.
  for (const auto& row : table.rows) rows.emplace_back(row.begin(), row.end());
  return rows;
}

using Strings = std::vector<std::string>;

}  // namespace

TEST(TextTable, LinesFollowTheCarriageReturnsAndQuotes) {
  struct Case {
    const char* what;
    std::string text;
    Strings lines;
  };
  // A line counts only once its carriage return is seen: "one\r\ntwo" yields just "one", while
  // "a\r" is complete without a line feed.
  const Case cases[] = {
      {"two lines", "one\r\ntwo\r\n", {"one", "two"}},
      {"last line without its carriage return", "one\r\ntwo", {"one"}},
      {"no carriage return at all", "text", {}},
      {"empty entry", "", {}},
      {"empty lines", "\r\n\r\n", {"", ""}},
      {"trailing tabs dropped", "name\t\t\r\n", {"name"}},
      {"tabs inside kept", "a\tb\t\r\n", {"a\tb"}},
      {"quoted line with tabs after its closing quote", "\"inner text\"\t\t\r\n", {"inner text"}},
      {"quoted line keeps its own trailing tab", "\"tab\t\"\r\n", {"tab\t"}},
      {"doubled quotes stand for one", "say \"\"hi\"\" now\r\n", {"say \"hi\" now"}},
      {"a run of quotes stands for one", "a\"\"\"\"b\r\n", {"a\"b"}},
      {"quoted line of doubled quotes", "\"\"\"\"\r\n", {"\""}},
      {"a quote alone is an empty line", "\"\r\nnext\r\n", {"", "next"}},
      {"quote then tabs only", "\"\t\t\r\n", {""}},
      {"lone carriage return at the end", "a\r", {"a"}},
      {"a zero byte ends a string", std::string("ab\0cd\r\nef\r\n", 11), {"ab", "ef"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.text), c.lines) << c.what;
}

TEST(TextTable, CellsFollowTabsAndQuotes) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<Strings> rows;
  };
  // A cell that opens with a quote loses its first and last characters, so "in before the tab
  // becomes i; tab" opens without one and keeps its quote. Unlike in lines, a trailing tab counts
  // here and adds an empty cell.
  const Case cases[] = {
      {"empty middle cell", "x\t\ty\r\n", {{"x", "", "y"}}},
      {"rows", "a\tb\r\nc\r\n", {{"a", "b"}, {"c"}}},
      {"last row without its carriage return", "a\r\nb\tc", {{"a"}}},
      {"quoted cell with doubled quotes", "\"a \"\"b\"\"\"\tc\r\n", {{"a \"b\"", "c"}}},
      {"two quotes make one", "\"\"\"\"\tx\r\n", {{"\"", "x"}}},
      {"empty quoted cell", "\"\"\tz\r\n", {{"", "z"}}},
      {"quote alone", "\"\tz\r\n", {{"", "z"}}},
      {"a tab in quotes still separates", "\"in\ttab\"\r\n", {{"i", "tab\""}}},
      {"trailing tab makes an empty cell", "a\t\r\n", {{"a", ""}}},
      {"empty row has one empty cell", "\r\n", {{""}}},
      {"lone carriage return at the end", "a\tb\r", {{"a", "b"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Cells(c.text), c.rows) << c.what;
}

TEST(TextTable, WriterRoundTrips) {
  // These entries include the ones that need quoting to survive: a leading quote and a trailing
  // tab would otherwise be stripped on reading.
  const Strings lines = {"plain",      "", "\"starts quoted", "ends with tab\t", "has \"one\" quote",
                         "tab\tinside"};
  EXPECT_EQ(Lines(BuildTextTable(lines)), lines);
  const std::vector<Strings> rows = {{"name", "\"quoted\"", ""}, {"", "x"}, {"say \"a\""}};
  EXPECT_EQ(Cells(BuildSpreadsheet(rows)), rows);
  // The writer must throw on text that cannot be read back: a run of quotes collapses to one, a
  // carriage return ends the line, and a tab splits the cell.
  EXPECT_THROW(BuildTextTable({"two\"\"quotes"}), std::invalid_argument);
  EXPECT_THROW(BuildTextTable({"line\r\nbreak"}), std::invalid_argument);
  EXPECT_THROW(BuildSpreadsheet({{"tab\tcell"}}), std::invalid_argument);
}

TEST(TextTable, ResourcesCarryTheirNameTypeAndCount) {
  TTextResource text("genrltxt.txt_long", 0, nullptr);
  EXPECT_STREQ(text.name, "genrltxt.txt") << "cut to 12 characters";
  EXPECT_EQ(text.type, RESOURCE_TYPE_TEXT);
  EXPECT_EQ(text.refCount, 0);
  TSpreadsheetResource sheet("crtraits.txt", 0, nullptr);
  EXPECT_EQ(sheet.type, RESOURCE_TYPE_TEXT);
  // No bytes means no rows, whereas a bare line break gives one row with one empty cell.
  EXPECT_TRUE(sheet.rows.empty());
}

TEST(Sample, NewSampleCopiesTheBytesWithDefaultSettings) {
  uint8_t wave[] = {'R', 'I', 'F', 'F', 0, 1, 2};
  sample s("button.wav", wave, sizeof wave);
  // Changing the source after construction shows that the sample holds its own copy.
  wave[0] = 'X';
  // The explicit 7 keeps the bytes from the zero onward in the comparison.
  EXPECT_EQ(std::string(s.data.begin(), s.data.end()), std::string("RIFF\0\1\2", 7));
  EXPECT_EQ(s.length, 7);
  EXPECT_EQ(s.type, RESOURCE_TYPE_SAMPLE);
  EXPECT_EQ(s.volume, 127);
  EXPECT_EQ(s.group, 0);
  EXPECT_EQ(s.playCount, 1);
  EXPECT_EQ(s.channel, -1);
}
