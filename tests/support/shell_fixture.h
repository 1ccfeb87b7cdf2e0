// Helpers for tests of the shell: a temporary home with the port layer reset before and after.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "shell/preferences.h"
#include "support/temp_home.h"

// Quits, when it goes, the SDL subsystems that were started while it lived. A sound manager opens the
// audio device and SDL starts its audio and event subsystems for it; closing the device leaves both
// running, and a later start-up in the same process then finds audio working whatever its driver says.
class ScopedSdlSubsystems {
 public:
  ScopedSdlSubsystems() : running_(SDL_WasInit(0)) {}
  ~ScopedSdlSubsystems();
  ScopedSdlSubsystems(const ScopedSdlSubsystems&) = delete;
  ScopedSdlSubsystems& operator=(const ScopedSdlSubsystems&) = delete;

 private:
  Uint32 running_;
};

// A test with its own HOME, working directory and a fresh port layer. The preferences the test loads or
// changes are put back as it found them, and so are SDL's subsystems once the test and its members are
// gone.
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
  // A base-class member: it goes after the members of the test's own fixture, such as a sound manager.
  ScopedSdlSubsystems sdl_;
};
