#include "shell/filenames.h"

#include <gtest/gtest.h>

#include <string>

// The refusal names where the name came from and the name, on one line of its own: a control character
// in a name read from outside cannot start a line that looks like the program's.
TEST(DataFileNames, RefusalsAreLoggedOnALineOfTheirOwn) {
  struct Case {
    std::string name;
    bool accepted;
    const char* logged;
  };
  const Case cases[] = {
      {"SMALFONT.FNT", true, ""},
      {"../outside", false, "Fonts names '../outside', not a plain file name: refused\n"},
      {"/etc/passwd", false, "Fonts names '/etc/passwd', not a plain file name: refused\n"},
      {"a/b\n[Error] forged", false, "Fonts names 'a/b?[Error] forged', not a plain file name: refused\n"},
      {std::string("a\0b", 3), false, "Fonts names 'a?b', not a plain file name: refused\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(AcceptPlainFileName("Fonts", c.name), c.accepted) << c.logged;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.logged);
  }
}
