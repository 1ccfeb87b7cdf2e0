// Starts the program at its main menu the way a player does, headless, and reports what the front end
// shows:
//
//   ardent_frontend FOLDER [--width W] [--seed N] [--hd 0|1] [--script FILE] [--shot PNG] [--dump FILE] [--data DIR]
//                   [--save FILE]
//
// Writes the sample data set into FOLDER (with --data, copies the set already written in DIR there:
// tool_data.h) and starts the whole program there, as ardent_advmap does, with its user folder in
// FOLDER/home, a W x 600 window (800) and the rule generator seeded with N. Once the main menu is up, the
// script's steps run (the autopilot's language: shell/autopilot.h), the screen is saved as PNG and the
// top window of the front end is written as key=value lines ("window=gametype mode=0", "result=",
// "highlight=", and for the selection "rows=" with "file=" a row). The run ends through the program's
// orderly exit. Exit code 0 when every step ran; a step that fails ends the run with the autopilot's
// message. With --save, the saved game is copied into the run's games folder (the load list lists it);
// the program still starts at its main menu.
#include <cstdio>
#include <string>

#include "tool_run.h"

namespace {

int Usage(const char* why) {
  if (why) fprintf(stderr, "ardent_frontend: %s\n", why);
  fprintf(stderr,
          "usage: ardent_frontend FOLDER [--width W] [--seed N] [--hd 0|1] [--script FILE] [--shot PNG] [--dump FILE] "
          "[--data DIR] [--save FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') return Usage(nullptr);
  ProgramRunOptions run;
  run.folder = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) return Usage(("no value after " + flag).c_str());
    std::string error;
    const int taken = TakeProgramRunOption(flag, argv[++i], run, error);
    if (taken < 0) return Usage(error.c_str());
    if (taken == 0) return Usage(("unknown option " + flag).c_str());
  }
  std::string userScript, error;
  if (!ResolveProgramRunPaths(run, userScript, error)) {
    fprintf(stderr, "ardent_frontend: %s\n", error.c_str());
    return 1;
  }
  std::string script = "stage mainmenu\n" + userScript + "\nsettle\n";
  if (!run.shot.empty()) script += "shot " + run.shot + "\n";
  if (!run.dump.empty()) script += "dump " + run.dump + "\n";
  return RunProgramOnSavedGame("ardent_frontend", argv[0], run, script + "quit\n");
}
