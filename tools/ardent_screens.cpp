// Opens one window of the hero and town screens on a saved game, headless, and reports what it shows:
//
//   ardent_screens FOLDER --save FILE --open WHAT [--width W] [--seed N] [--script FILE] [--shot PNG]
//                  [--dump FILE] [--data DIR]
//
// Runs the program as ardent_advmap does (tool_run.h: the sample data set written into FOLDER, or with
// --data the set of DIR copied there; the user folder in FOLDER/home; a W x 600 window), loads the saved
// game from the main menu, and once the map waits on its first human turn opens the window WHAT names
// (the openers of screens_openers.h: "town:N" the town with id N, "town:first" the current player's first
// town). Inside the window the script's steps run (the autopilot's language, shell/autopilot.h); once the
// program has handled their input, the screen is saved as PNG and the window's state written as key=value
// lines (manager name and type, every widget with its id, place, flags and frame or text, and the family's
// own lines), the window is left, and the program leaves the game and ends through its orderly exit.
// Exit code 0 when every step ran; 2 for a bad command line; a step that fails ends the run with the
// autopilot's message.
#include <cstdio>
#include <string>

#include "base/files.h"
#include "screens_openers.h"
#include "shell/autopilot.h"
#include "tool_run.h"

namespace {

const ScreenOpener* gOpener = nullptr;

int Usage(const char* why) {
  if (why) fprintf(stderr, "ardent_screens: %s\n", why);
  fprintf(stderr,
          "usage: ardent_screens FOLDER --save FILE --open WHAT [--width W] [--seed N] [--script FILE] "
          "[--shot PNG] [--dump FILE] [--data DIR]\n  WHAT: %s\n",
          ScreenOpenerPrefixes().c_str());
  return 2;
}

// The window's dump in place of the map's while it is up.
bool DumpOpenWindow(const std::string& file) {
  std::string text;
  gOpener->dump(text);
  return WriteFileAtomic(file, text);
}

bool OpenWindow(const std::string& what) {
  const ScreenOpener* opener = FindScreenOpener(what);
  if (!opener) return false;
  gOpener = opener;
  // The family's dump stays for the steps after the window closed: a script that closes the window
  // itself reads there what the window left behind.
  gAutopilotHooks.dump = DumpOpenWindow;
  std::string error;
  const bool opened = opener->open(what, error);
  if (!opened) fprintf(stderr, "ardent_screens: %s\n", error.c_str());
  return opened;
}

std::string RunScript(const ProgramRunOptions& run, const std::string& what, const ScreenOpener& opener,
                      const std::string& userScript) {
  // Nobody holds the mouse of a headless run: the autopilot holds it from the start, resting in the middle
  // of the screen, so that the picture shows the pointer where a player's mouse would stand (left to the
  // window system, it would lie in the top left corner, over the screen's border) until the script moves it.
  std::string s = "move 400 300\nstage mainmenu\nload " + SavedGameName(run) +
                  "\nstage turn\nstage map\nopen " + what + "\n";
  // The picture and the dump wait for the script's last input to be handled: a closing key has closed
  // the window by then.
  s += std::string(opener.ready) + "\n" + userScript + "\nsettle\n";
  if (!run.shot.empty()) s += "shot " + run.shot + "\n";
  if (!run.dump.empty()) s += "dump " + run.dump + "\n";
  s += std::string(opener.leave) + "\n";
  // Back on the map: leaving it, the question answered Yes.
  return s + "stage map\nkey escape\nstage modal 1\nkey return\nstage mainmenu\nquit\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') return Usage(nullptr);
  ProgramRunOptions run;
  run.folder = argv[1];
  std::string what;
  for (int i = 2; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) return Usage(("no value after " + flag).c_str());
    const char* value = argv[++i];
    std::string error;
    const int taken = TakeProgramRunOption(flag, value, run, error);
    if (taken < 0) return Usage(error.c_str());
    if (taken > 0) continue;
    if (flag != "--open") return Usage(("unknown option " + flag).c_str());
    what = value;
  }
  if (run.save.empty()) return Usage("--save is needed");
  if (what.empty()) return Usage("--open is needed");
  const ScreenOpener* opener = FindScreenOpener(what);
  if (!opener) return Usage(("nothing opens " + what).c_str());
  std::string error;
  // A refusal that the words alone decide needs no graphics, no data and no saved game.
  if (opener->check && !opener->check(what, error)) return Usage(error.c_str());

  std::string userScript;
  if (!ResolveProgramRunPaths(run, userScript, error)) {
    fprintf(stderr, "ardent_screens: %s\n", error.c_str());
    return 1;
  }
  gAutopilotHooks.open = OpenWindow;
  return RunProgramOnSavedGame("ardent_screens", argv[0], run, RunScript(run, what, *opener, userScript));
}
