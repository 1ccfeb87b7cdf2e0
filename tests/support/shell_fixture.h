// Helpers for tests of the shell: a temporary home with the port layer reset before and after.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "shell/preferences.h"
#include "support/temp_home.h"

// A test with its own HOME, working directory and a fresh port layer. The preferences the test loads or
// changes are put back as it found them.
class ShellTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes temra.ini into the user folder.
  void WriteConfig(const std::string& text);
  // Puts the sample data set into the working directory (a copy of the one written once per run).
  void WriteSampleDataHere();
  // Runs the port start-up as the program does (with "--forceANGLE"), so that the orderly exit can run
  // to its end. Needs the sample data set and a configuration file.
  static void StartPortLayer();

  TempHome home;

 private:
  Preferences savedPrefs_;
};
