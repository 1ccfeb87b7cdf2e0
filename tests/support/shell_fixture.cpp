#include "support/shell_fixture.h"

#include "shell/kb.h"
#include "shell/vorlix.h"
#include "support/sample_data.h"

void ShellTest::SetUp() {
  vorlix_resetForTests();
  ResetShellForTests();
}

void ShellTest::TearDown() {
  vorlix_resetForTests();
  ResetShellForTests();
}

void ShellTest::WriteConfig(const std::string& text) {
  home.WriteFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/temra.ini", text);
}

void ShellTest::WriteSampleDataHere() {
  std::string error;
  ASSERT_TRUE(WriteSampleData(home.root(), error)) << error;
}
