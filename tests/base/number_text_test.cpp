/*
 * Checks the readers that turn text into numbers: a leading integer or fraction is taken and the
 * rest ignored, while hex bytes must match in full. Text without a leading number gives 0. One
 * test switches the process's numeric locale and has to set it back, since the setting is shared
 * by the whole process.
 */
#include "base/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "support/temp_home.h"

TEST(ParseLeadingInt, ReadsTheLeadingDecimalNumber) {
  struct Case {
    const char* text;
    int32_t value;
  };
  // A sign counts only directly before a digit, so "- 5" is 0, and "0x1F" stops at the x after
  // reading 0. Values past a limit stay at that limit instead of wrapping.
  const Case cases[] = {
      {"42", 42},
      {"  -17", -17},
      {"+8", 8},
      {"12abc", 12},
      {"3.9", 3},
      {"", 0},
      {"abc", 0},
      {"-", 0},
      {"- 5", 0},
      {"\t7\t", 7},
      {"0x1F", 0},
      {"2147483647", std::numeric_limits<int32_t>::max()},
      {"2147483648", std::numeric_limits<int32_t>::max()},
      {"-2147483648", std::numeric_limits<int32_t>::min()},
      {"-99999999999999999999999", std::numeric_limits<int32_t>::min()},
      {"99999999999999999999999", std::numeric_limits<int32_t>::max()},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseLeadingInt(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(ParseLeadingInt(nullptr), 0);
}

TEST(ParseLeadingFloat, ReadsTheLeadingDecimalFraction) {
  struct Case {
    const char* text;
    float value;
  };
  // 1e300 fits a double but not a float and is held at the float's maximum; 1e999 is beyond a
  // double too and gives 0. Spelled-out infinities and NaN count as no number.
  const Case cases[] = {
      {"0.5", 0.5f},
      {" -1.25x", -1.25f},
      {"+.75", 0.75f},
      {"3", 3.0f},
      {"2e2", 200.0f},
      {"", 0.0f},
      {"x1", 0.0f},
      {"--1", 0.0f},
      {"0,5", 0.0f},
      {"1e999", 0.0f},
      {"1e300", std::numeric_limits<float>::max()},
      {"nan", 0.0f},
      {"-nan", 0.0f},
      {"NAN(1)", 0.0f},
      {"inf", 0.0f},
      {"-infinity", 0.0f},
      {" +Inf", 0.0f},
      {"0x10", 0.0f},
      {".5", 0.5f},
      {"-.5", -0.5f},
      {".", 0.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseLeadingFloat(c.text), c.value) << '"' << c.text << '"';
}

// A table that says 0.5 means one half even where the process's numbers are written with a comma.
TEST(ParseLeadingFloat, IgnoresTheNumericLocale) {
  TempHome home;
  std::string folder = home.root() + "/locales";
  // The locale is compiled into the temporary folder, so the test does not depend on which locales
  // are installed.
  std::string command = "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
  ASSERT_EQ(system(("mkdir -p '" + folder + "' && " + command).c_str()), 0) << "localedef (package locales)";
  setenv("LOCPATH", folder.c_str(), 1);
  ASSERT_NE(setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
  // Proves that the comma locale is active; without it the checks below would pass for the wrong
  // reason.
  ASSERT_EQ(atof("0.5"), 0.0) << "the locale reads a comma";
  EXPECT_EQ(ParseLeadingFloat("0.5"), 0.5f);
  EXPECT_EQ(ParseLeadingFloat("0,5"), 0.0f);
  EXPECT_EQ(ParseLeadingInt("1.000"), 1);
  setlocale(LC_NUMERIC, "C");
}

TEST(ParseHexBytes, ReadsDigitPairsAndRefusesAnythingElse) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<uint8_t> bytes;
  };
  // Blanks may stand between pairs but not inside one: "e8 03" is two bytes, "0 1" is refused.
  const Case cases[] = {
      {"", true, {}},
      {"00ff7A", true, {0x00, 0xff, 0x7a}},
      {"e8 03\t00 00", true, {0xe8, 0x03, 0x00, 0x00}},
      {" 01 ", true, {0x01}},
      {"abc", false, {}},
      {"a", false, {}},
      {"0 1", false, {}},
      {"0g", false, {}},
      {"0x12", false, {}},
      {"12-34", false, {}},
      {"{id:bob}", false, {}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out = {0x55};
    EXPECT_EQ(ParseHexBytes(c.text, out), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(out, c.bytes) << '"' << c.text << "\": a refused text leaves nothing half read";
  }
}
