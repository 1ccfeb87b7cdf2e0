/*
 * Checks printf-style formatting whose arguments are typed and compared with the conversions.
 * Matching texts are formatted, mismatched or forbidden conversions empty the output and explain
 * themselves through the error string, and surplus arguments are dropped with a notice to a
 * process-wide sink. That sink is set and cleared within one test.
 */
#include "base/format.h"

#include <gtest/gtest.h>

#include <vector>

TEST(FormatChecked, FormatsMatchingArguments) {
  std::string out;
  ASSERT_TRUE(FormatChecked(out, "%s has %d gold", {"Ann", 250}));
  EXPECT_EQ(out, "Ann has 250 gold");
  // 12.25 lies exactly between 12.2 and 12.3 in binary, and the tie goes to the even digit; width
  // 5 then adds the leading space.
  ASSERT_TRUE(FormatChecked(out, "%5.1f%% [%-4s] %03d %x %c", {12.25, "ab", 7, 255, 'Z'}));
  EXPECT_EQ(out, " 12.2% [ab  ] 007 ff Z");
  ASSERT_TRUE(FormatChecked(out, "%ld and %lu", {-3L, 4UL}));
  EXPECT_EQ(out, "-3 and 4");
  ASSERT_TRUE(FormatChecked(out, "no conversions", {}));
  EXPECT_EQ(out, "no conversions");
}

TEST(FormatChecked, RefusesFormatsThatDoNotMatchTheirArguments) {
  struct Case {
    const char* format;
    std::vector<FormatArg> args;
    const char* why;
  };
  // A width or precision taken from an argument (*) is refused even when the arguments would fit,
  // and so is an overlong width.
  const Case cases[] = {
      {"%s", {5}, "does not match"},
      {"%d", {"text"}, "does not match"},
      {"%f", {3}, "does not match"},
      {"%d %d", {1}, "has no argument"},
      {"%n", {1}, "not allowed"},
      {"%*d", {1, 2}, "not allowed"},
      {"%.*s", {1, "x"}, "not allowed"},
      {"%", {}, "not allowed"},
      {"%99999d", {1}, "not allowed"},
      {"%p", {1}, "not allowed"},
  };
  for (const Case& c : cases) {
    std::string out = "stale";
    std::string error;
    EXPECT_FALSE(FormatChecked(out, c.format, c.args, &error)) << c.format;
    EXPECT_TRUE(out.empty()) << c.format;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.format << ": " << error;
  }
}

// A text with fewer conversions than arguments (a translation that names no file) still says what it
// says; the surplus is reported once per text, not at every use.
TEST(FormatChecked, TextsWithFewerConversionsUseTheArgumentsTheyAskFor) {
  // Static because the sink is a lambda without captures and could not reach a local vector.
  static std::vector<std::string> notices;
  notices.clear();
  SetFormatNoticeSink(
      [](const char* format, const char* notice) { notices.push_back(format + std::string(": ") + notice); });
  struct Case {
    const char* format;
    std::vector<FormatArg> args;
    const char* out;
  };
  // The first and last rows share one format with different arguments, so four calls leave three
  // notices.
  const Case cases[] = {
      {"The game was not saved.", {"Kept.gm1"}, "The game was not saved."},
      {"%s was not saved.", {"Kept.gm1", 3}, "Kept.gm1 was not saved."},
      {"%d%% of %d", {5, 9, "surplus", 2.5}, "5% of 9"},
      {"The game was not saved.", {"Other.gm1"}, "The game was not saved."},
  };
  for (const Case& c : cases) {
    std::string out = "stale";
    std::string error;
    EXPECT_TRUE(FormatChecked(out, c.format, c.args, &error)) << c.format << ": " << error;
    EXPECT_EQ(out, c.out);
  }
  SetFormatNoticeSink(nullptr);
  EXPECT_EQ(notices, (std::vector<std::string>{
                         "The game was not saved.: 1 arguments given, 0 used; the others are left out",
                         "%s was not saved.: 2 arguments given, 1 used; the others are left out",
                         "%d%% of %d: 4 arguments given, 2 used; the others are left out"}));
  std::string out;
  EXPECT_TRUE(FormatChecked(out, "%s was not saved.", {"a", "b"})) << "no sink: formatted, reported nowhere";
  EXPECT_EQ(notices.size(), 3u);
}

TEST(FormatChecked, CountsConversions) {
  // %% prints a percent sign and takes no argument, so it is not counted.
  EXPECT_EQ(CountConversions("%d of %s, 100%%"), 2);
  EXPECT_EQ(CountConversions("plain"), 0);
  // -1 marks a format with a forbidden conversion, which keeps it apart from the 0 of plain text.
  EXPECT_EQ(CountConversions("%n"), -1);
}
