/*
 * Turns command-line options into a prepared working folder and then runs the whole program inside
 * it. A tool feeds each flag to TakeProgramRunOption, calls ResolveProgramRunPaths once the
 * options are complete, and passes the same ProgramRunOptions to RunProgramOnSavedGame with the
 * finished script. That order matters: the last step changes the process's working directory and
 * environment, so a relative path left unresolved would then point somewhere else.
 */
#include "tool_run.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "base/files.h"
#include "shell/kblinux.h"
#include "tool_data.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kScriptLimit = 1u << 20;

// Accepts decimal text only when all of it is the number: empty text fails on *text, "12x" on
// *end. The value is written even on failure, so callers use it only after true.
bool ParseNumber(const char* text, long low, long high, long& value) {
  char* end = nullptr;
  value = strtol(text, &end, 10);
  return *text && !*end && value >= low && value <= high;
}

}  // namespace

// Paths are stored as typed and resolved later; a number reaches the options only after its range
// check, so a rejected value leaves them unchanged.
int TakeProgramRunOption(const std::string& flag, const char* value, ProgramRunOptions& o,
                         std::string& error) {
  long number = 0;
  if (flag == "--save") {
    o.save = value;
  } else if (flag == "--script") {
    o.script = value;
  } else if (flag == "--shot") {
    o.shot = value;
  } else if (flag == "--dump") {
    o.dump = value;
  } else if (flag == "--data") {
    o.data = value;
  } else if (flag == "--width") {
    if (!ParseNumber(value, 800, 4096, number)) {
      error = "the width is 800 to 4096";
      return -1;
    }
    o.width = static_cast<int>(number);
  } else if (flag == "--seed") {
    if (!ParseNumber(value, 0, 0xFFFFFFFFL, number)) {
      error = "the seed is 0 to 4294967295";
      return -1;
    }
    o.seed = number;
  } else if (flag == "--hd") {
    if (!ParseNumber(value, 0, 1, number)) {
      error = "--hd is 0 or 1";
      return -1;
    }
    o.hd = number == 1;
  } else {
    return 0;
  }
  return 1;
}

bool ResolveProgramRunPaths(ProgramRunOptions& o, std::string& userScript, std::string& error) {
  // Every path the user gave is taken from where the tool started, before the run moves into FOLDER.
  std::error_code ec;
  // An empty path means "not given" and has to stay empty, as later steps test for that.
  for (std::string* path : {&o.save, &o.script, &o.shot, &o.dump, &o.data})
    if (!path->empty()) *path = fs::absolute(*path, ec).string();
  for (std::string& path : o.moreSaves) path = fs::absolute(path, ec).string();
  if (!o.script.empty() && !ReadFileBounded(o.script, kScriptLimit, userScript)) {
    error = "cannot read the script " + o.script;
    return false;
  }
  return true;
}

// Gives the same name the copy in the games folder gets: "/a/b/x.sav" becomes "x.sav".
std::string SavedGameName(const ProgramRunOptions& o) {
  return fs::path(o.save).filename().string();
}

int RunProgramOnSavedGame(const char* tool, char* argv0, const ProgramRunOptions& o,
                          const std::string& script) {
  std::string error;
  // The folder is still relative to the starting directory here, so the data is prepared before
  // chdir. A failed chdir leaves error empty, which selects the fallback message.
  if (!PrepareToolData(o.folder, o.data, error) || chdir(o.folder.c_str()) != 0) {
    fprintf(stderr, "%s: %s\n", tool, error.empty() ? "cannot work in that folder" : error.c_str());
    return 1;
  }
  // The run's user folder lives in FOLDER, so that the tool never touches the user's own games or settings.
  std::error_code ec;
  const std::string home = fs::current_path().string() + "/home";
  const std::string user = home + "/Documents/Tavrune/Ardentfall - ZE Zaziziz";
  fs::create_directories(user + "/pref/games", ec);
  if (ec) {
    fprintf(stderr, "%s: cannot make the games folder: %s\n", tool, ec.message().c_str());
    return 1;
  }
  // A run that starts at the main menu takes no saved game along.
  std::vector<std::string> saves;
  if (!o.save.empty()) saves.push_back(o.save);
  saves.insert(saves.end(), o.moreSaves.begin(), o.moreSaves.end());
  for (const std::string& save : saves) {
    // Only the file name is kept, so of two saves with the same name the later one replaces the
    // earlier.
    if (!fs::copy_file(save, user + "/pref/games/" + fs::path(save).filename().string(),
                       fs::copy_options::overwrite_existing, ec)) {
      fprintf(stderr, "%s: cannot copy %s into the games folder: %s\n", tool, save.c_str(),
              ec.message().c_str());
      return 1;
    }
  }
  // Integer arithmetic: width 800 gives 960x720 in HD, and 1024 gives 1228x720, the fraction
  // dropped.
  const std::string resolution = o.hd ? std::to_string(o.width * 6 / 5) + "x720" : std::to_string(o.width) + "x600";
  const std::string config =
      "RESOLUTION=" + resolution + "\nUSEX2=" + (o.hd ? "1" : "0") + "\nLANGUAGE=0\n1STLAUNCH=0\n";
  // The relative "run.script" lands in the run's folder because of the chdir above.
  if (!WriteFileAtomic(user + "/temra.ini", config) || !WriteFileAtomic("run.script", script)) {
    fprintf(stderr, "%s: cannot write the run's settings in %s\n", tool, user.c_str());
    return 1;
  }
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", (home + "/Documents").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
  // The final 0 keeps a driver the caller has already set, unlike the variables above, which are
  // always replaced.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ARDENT_SCRIPT", (fs::current_path() / "run.script").c_str(), 1);
  setenv("ARDENT_SEED", std::to_string(o.seed).c_str(), 1);
  // The program's own start-up, with the arguments its launcher gives it: the tool plays the game as the
  // program does, through one set-up path.
  char forceAngle[] = "--forceANGLE", report[] = "--VORLIXreport";
  // The count passed below is 3; the closing null is not counted, as with main's argv.
  char* programArgs[] = {argv0, forceAngle, report, nullptr};
  return ProgramMain(3, programArgs);
}
