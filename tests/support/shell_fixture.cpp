#include "support/shell_fixture.h"

#include <vector>

#include "render/cspriteframe.h"
#include "render/resourcemanager.h"
#include "shell/kb.h"
#include "shell/vorlix.h"
#include "support/sample_data_copy.h"

void ShellTest::SetUp() {
  savedPrefs_ = gPrefs;
  vorlix_resetForTests();
  ResetShellForTests();
  // Idle ticks of the test turned the palette cycle on; the next test's river and lava start at phase 0.
  gPaletteCycleCounter = 0;
}

void ShellTest::TearDown() {
  // A start-up keeps its text tables in the resource cache; each test leaves an empty one.
  ResourceManager::ResetForTests();
  vorlix_resetForTests();
  ResetShellForTests();
  // Idle ticks of the test turned the palette cycle on; the next test's river and lava start at phase 0.
  gPaletteCycleCounter = 0;
  gPrefs = savedPrefs_;
}

void ShellTest::WriteConfig(const std::string& text) {
  home.WriteFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/temra.ini", text);
}

void ShellTest::WriteSampleDataHere() {
  std::string error;
  ASSERT_TRUE(CopySampleData(home.root(), error)) << error;
}

void ShellTest::StartPortLayer() {
  std::vector<std::string> args = {"ardentfall", "--forceANGLE"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  vorlix_startUp(static_cast<int>(args.size()), argv.data());
}
