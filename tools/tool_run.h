// The run that ardent_advmap and ardent_screens share: the whole program started headless in a folder of
// its own on a saved game, driven by an autopilot script (shell/autopilot.h).
//
// The folder receives the sample data set (or, with a data folder given, a copy of the set already
// written there: tool_data.h), a user folder FOLDER/home with the saved game in its games folder, the
// configuration of a W x 600 window, and the script; the program then starts there as its launcher
// starts it, with the rule generator seeded, and ends through its orderly exit.
#pragma once

#include <string>
#include <vector>

struct ProgramRunOptions {
  std::string folder;
  std::string save;    // the saved game to copy into the games folder; empty for none
  std::vector<std::string> moreSaves;  // further saved games copied beside it, loaded later in the run
  std::string data;    // a folder holding a data set already written; empty: write the sample set
  std::string script;  // the user's script file, empty for none
  std::string shot;    // PNG of the screen, empty for none
  std::string dump;    // the dump's file, empty for none
  int width = 800;
  long seed = 1;
  // HD x2: the window (width x 600 of the game screen) made 1.2 times as large, the HD art drawn in it.
  bool hd = false;
};

// Takes one of the options every run tool has (--save, --script, --shot, --dump, --data, --width,
// --seed, --hd 0|1) with its value. 1 taken, 0 not one of them, -1 a bad value (the reason in error).
int TakeProgramRunOption(const std::string& flag, const char* value, ProgramRunOptions& options,
                         std::string& error);
// Makes every path the user gave absolute (from where the tool started) and reads the user's script.
// False with a reason.
bool ResolveProgramRunPaths(ProgramRunOptions& options, std::string& userScript, std::string& error);
// The saved game's file name, as the autopilot's load step names it.
std::string SavedGameName(const ProgramRunOptions& options);

// Prepares the folder and runs the program on the script (whole steps, one a line). Answers the exit code
// when the run could not start (after a message naming tool); the program's own exit ends the process.
int RunProgramOnSavedGame(const char* tool, char* argv0, const ProgramRunOptions& options,
                          const std::string& script);
