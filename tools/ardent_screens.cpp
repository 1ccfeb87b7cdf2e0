// Opens windows of the hero and town screens on a saved game, headless, and reports what they show:
//
//   ardent_screens FOLDER --save FILE --open WHAT [--width W] [--seed N] [--script FILE] [--shot PNG]
//                  [--dump FILE] [--data DIR] [--open WHAT [--save FILE] [--script FILE] [--shot PNG]
//                  [--dump FILE]]...
//
// Runs the program as ardent_advmap does (tool_run.h: the sample data set written into FOLDER, or with
// --data the set of DIR copied there; the user folder in FOLDER/home; a W x 600 window), loads the saved
// game from the main menu, and once the map waits on its first human turn opens the window WHAT names
// (the openers of screens_openers.h: "town:N" the town with id N, "town:first" the current player's first
// town). Inside the window the script's steps run (the autopilot's language, shell/autopilot.h); once the
// program has handled their input, the screen is saved as PNG and the window's state written as key=value
// lines (manager name and type, every widget with its id, place, flags and frame or text, and the family's
// own lines), the window is left, and the program leaves the game and ends through its orderly exit.
// Each further --open is a window of its own in the same run, with the --save, --script, --shot and --dump
// that follow it: the game left for the main menu and its saved game (without --save, the one before)
// loaded afresh, so that the window finds the game as a run of its own would, without the program's start.
// Exit code 0 when every step ran; 2 for a bad command line; a step that fails ends the run with the
// autopilot's message.
#include <cstdio>
#include <string>
#include <vector>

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
          "[--shot PNG] [--dump FILE] [--data DIR] [--open WHAT [--save FILE] [--script FILE] [--shot PNG] "
          "[--dump FILE]]...\n  WHAT: %s\n",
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

// One window of the run: what opens it and its own options (save, script, shot, dump), and the script read.
struct WindowRun {
  std::string what;
  ProgramRunOptions options;
  std::string userScript;
};

// The steps of one window, from the map of its game's first human turn back to that map.
std::string WindowSteps(const WindowRun& window) {
  const ScreenOpener& opener = *FindScreenOpener(window.what);
  std::string s = "open " + window.what + "\n";
  // The picture and the dump wait for the script's last input to be handled: a closing key has closed
  // the window by then.
  s += std::string(opener.ready) + "\n" + window.userScript + "\nsettle\n";
  if (!window.options.shot.empty()) s += "shot " + window.options.shot + "\n";
  if (!window.options.dump.empty()) s += "dump " + window.options.dump + "\n";
  return s + opener.leave + "\nstage map\n";
}

std::string RunScript(const std::vector<WindowRun>& windows) {
  // Nobody holds the mouse of a headless run: the autopilot holds it from the start, resting in the middle
  // of the screen, so that the picture shows the pointer where a player's mouse would stand (left to the
  // window system, it would lie in the top left corner, over the screen's border) until the script moves it.
  // Each window's game is loaded afresh from the main menu, the pointer put back where a run starts it.
  std::string s;
  for (const WindowRun& window : windows)
    s += "move 400 300\nstage mainmenu\nload " + SavedGameName(window.options) + "\nstage turn\nstage map\n" +
         WindowSteps(window) + "key escape\nstage modal 1\nkey return\n";
  // Back at the main menu after the last: the orderly exit.
  return s + "stage mainmenu\nquit\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') return Usage(nullptr);
  ProgramRunOptions run;
  run.folder = argv[1];
  // The run-wide options (width, seed, data) gather in run; a window's own (save, script, shot, dump) in
  // the window that the last --open began, those before the first --open in the first window's.
  std::vector<WindowRun> windows(1);
  bool opened = false;
  for (int i = 2; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) return Usage(("no value after " + flag).c_str());
    const char* value = argv[++i];
    std::string error;
    if (flag == "--open") {
      if (opened) windows.emplace_back();
      opened = true;
      windows.back().what = value;
      continue;
    }
    ProgramRunOptions& own = windows.back().options;
    const bool windowsOwn = flag == "--save" || flag == "--script" || flag == "--shot" || flag == "--dump";
    const int taken = TakeProgramRunOption(flag, value, windowsOwn ? own : run, error);
    if (taken < 0) return Usage(error.c_str());
    if (taken == 0) return Usage(("unknown option " + flag).c_str());
  }
  if (windows.front().options.save.empty()) return Usage("--save is needed");
  std::string error;
  for (size_t i = 0; i < windows.size(); ++i) {
    WindowRun& window = windows[i];
    if (window.what.empty()) return Usage("--open is needed");
    const ScreenOpener* opener = FindScreenOpener(window.what);
    if (!opener) return Usage(("nothing opens " + window.what).c_str());
    // A refusal that the words alone decide needs no graphics, no data and no saved game.
    if (opener->check && !opener->check(window.what, error)) return Usage(error.c_str());
    if (window.options.save.empty()) window.options.save = windows[i - 1].options.save;
    if (!ResolveProgramRunPaths(window.options, window.userScript, error)) {
      fprintf(stderr, "ardent_screens: %s\n", error.c_str());
      return 1;
    }
    if (i > 0 && window.options.save != windows[i - 1].options.save) {
      // Every saved game of the run lies in one games folder under its file's name.
      for (size_t j = 0; j < i; ++j)
        if (windows[j].options.save != window.options.save &&
            SavedGameName(windows[j].options) == SavedGameName(window.options))
          return Usage(("two saved games named " + SavedGameName(window.options)).c_str());
      run.moreSaves.push_back(window.options.save);
    }
  }
  run.save = windows.front().options.save;
  std::string noScript;  // the scripts are the windows' own
  if (!ResolveProgramRunPaths(run, noScript, error)) {
    fprintf(stderr, "ardent_screens: %s\n", error.c_str());
    return 1;
  }
  gAutopilotHooks.open = OpenWindow;
  return RunProgramOnSavedGame("ardent_screens", argv[0], run, RunScript(windows));
}
