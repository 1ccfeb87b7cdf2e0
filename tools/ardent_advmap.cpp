// Opens a saved game's adventure map the way a player does, headless, and reports what the map shows:
//
//   ardent_advmap FOLDER --save FILE [--width W] [--seed N] [--script FILE] [--shot PNG] [--dump FILE]
//                 [--cycles N] [--net-capture FILE] [--data DIR]
//
// Writes the sample data set into FOLDER (with --data, copies the data set already written in DIR there
// instead: tool_data.h) and starts the whole program there (its own start-up, logos and main menu) with its
// user folder in FOLDER/home, a W x 600 window (800) and the rule generator seeded with N. The saved game is
// copied into the user's games folder and loaded from the main menu with the autopilot's "load" step; once
// its first human turn has begun, the script's steps run (the autopilot's language: see shell/autopilot.h),
// the screen is saved as PNG and the adventure manager's state is written as key=value lines (manager, type,
// state, origin, cursor, selection, heroes, widgets, the cache's reference total). Then the game is left for
// the main menu. With --cycles N the same game is played N times; after each one is left, the main menu's
// dump (the reference total among it) is written to the dump file's name with ".K" added (K from 1). The run
// ends through the program's orderly exit. With --net-capture every game message the run sends to its peers
// is written to FILE as one line of hex (worldtool netapply applies them to the saved game as another machine
// would). A game without network play sends nothing; its messages are written as the machine of the player in
// turn would send them: from that player, with 1 + its index as the machine's network id.
// Exit code 0 when every step ran; a step that fails ends the run with the autopilot's message.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/byte_reader.h"
#include "base/files.h"
#include "game/game.h"
#include "net/netmsg.h"
#include "shell/kblinux.h"
#include "tool_data.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kScriptLimit = 1u << 20;

struct Options {
  std::string folder, save, script, shot, dump, capture, data;
  int width = 800;
  long seed = 1;
  int cycles = 1;
};

int Usage(const char* why) {
  if (why) fprintf(stderr, "ardent_advmap: %s\n", why);
  fprintf(stderr,
          "usage: ardent_advmap FOLDER --save FILE [--width W] [--seed N] [--script FILE] [--shot PNG] "
          "[--dump FILE] [--cycles N] [--net-capture FILE] [--data DIR]\n");
  return 2;
}

bool ParseNumber(const char* text, long low, long high, long& value) {
  char* end = nullptr;
  value = strtol(text, &end, 10);
  return *text && !*end && value >= low && value <= high;
}

FILE* gCapture = nullptr;

// One sent message as a hex line, with the sender fields its machine gives it; written through at once,
// so that a run that ends abruptly keeps what it sent.
void CaptureSent(const std::vector<uint8_t>& sent) {
  if (!gCapture || sent.size() < NET_MSG_HEADER_SIZE) return;
  std::vector<uint8_t> message = sent;
  const int32_t from = gNetworkGame ? gLocalPlayerIndex : gCurrentPlayerIndex;
  const int32_t machine = gNetworkGame ? gLocalNetworkId : 1 + gCurrentPlayerIndex;
  PutU32At(message, 0, static_cast<uint32_t>(from));
  PutU32At(message, 4, static_cast<uint32_t>(machine));
  static const char kDigits[] = "0123456789abcdef";
  std::string line;
  line.reserve(message.size() * 2 + 1);
  for (uint8_t byte : message) {
    line += kDigits[byte >> 4];
    line += kDigits[byte & 15];
  }
  line += '\n';
  fputs(line.c_str(), gCapture);
  fflush(gCapture);
}

// The steps of the whole run: each game loaded from the main menu, played as the script says, looked at
// and left again.
std::string RunScript(const Options& o, const std::string& saveName, const std::string& userScript) {
  std::string s = "stage mainmenu\n";
  for (int k = 1; k <= o.cycles; ++k) {
    s += "load " + saveName + "\nstage turn\n" + userScript + "\n";
    if (!o.shot.empty()) s += "shot " + o.shot + "\n";
    if (!o.dump.empty()) s += "dump " + o.dump + "\n";
    // Leaving: the adventure map's question answered Yes.
    s += "key escape\nstage modal 1\nkey return\nstage mainmenu\n";
    if (!o.dump.empty() && o.cycles > 1) s += "dump " + o.dump + "." + std::to_string(k) + "\n";
  }
  return s + "quit\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') return Usage(nullptr);
  Options o;
  o.folder = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) return Usage(("no value after " + flag).c_str());
    const char* value = argv[++i];
    long number = 0;
    if (flag == "--save") {
      o.save = value;
    } else if (flag == "--script") {
      o.script = value;
    } else if (flag == "--shot") {
      o.shot = value;
    } else if (flag == "--dump") {
      o.dump = value;
    } else if (flag == "--net-capture") {
      o.capture = value;
    } else if (flag == "--data") {
      o.data = value;
    } else if (flag == "--width") {
      if (!ParseNumber(value, 800, 4096, number)) return Usage("the width is 800 to 4096");
      o.width = static_cast<int>(number);
    } else if (flag == "--seed") {
      if (!ParseNumber(value, 0, 0xFFFFFFFFL, number)) return Usage("the seed is 0 to 4294967295");
      o.seed = number;
    } else if (flag == "--cycles") {
      if (!ParseNumber(value, 1, 100, number)) return Usage("the cycles are 1 to 100");
      o.cycles = static_cast<int>(number);
    } else {
      return Usage(("unknown option " + flag).c_str());
    }
  }
  if (o.save.empty()) return Usage("--save is needed");

  // Every path the user gave is taken from where the tool started, before the run moves into FOLDER.
  std::error_code ec;
  for (std::string* path : {&o.save, &o.script, &o.shot, &o.dump, &o.capture, &o.data})
    if (!path->empty()) *path = fs::absolute(*path, ec).string();
  std::string userScript;
  if (!o.script.empty() && !ReadFileBounded(o.script, kScriptLimit, userScript)) {
    fprintf(stderr, "ardent_advmap: cannot read the script %s\n", o.script.c_str());
    return 1;
  }

  if (!o.capture.empty()) {
    gCapture = fopen(o.capture.c_str(), "w");
    if (!gCapture) {
      fprintf(stderr, "ardent_advmap: cannot write the capture %s\n", o.capture.c_str());
      return 1;
    }
    gNetSendTap = CaptureSent;
  }
  std::string error;
  if (!PrepareToolData(o.folder, o.data, error) || chdir(o.folder.c_str()) != 0) {
    fprintf(stderr, "ardent_advmap: %s\n", error.empty() ? "cannot work in that folder" : error.c_str());
    return 1;
  }
  // The run's user folder lives in FOLDER, so that the tool never touches the user's own games or settings.
  const std::string home = fs::current_path().string() + "/home";
  const std::string user = home + "/Documents/Tavrune/Ardentfall - ZE Zaziziz";
  const std::string saveName = fs::path(o.save).filename().string();
  fs::create_directories(user + "/pref/games", ec);
  if (ec || !fs::copy_file(o.save, user + "/pref/games/" + saveName, fs::copy_options::overwrite_existing, ec)) {
    fprintf(stderr, "ardent_advmap: cannot copy %s into the games folder: %s\n", o.save.c_str(),
            ec.message().c_str());
    return 1;
  }
  const std::string config = "RESOLUTION=" + std::to_string(o.width) + "x600\nUSEX2=0\nLANGUAGE=0\n1STLAUNCH=0\n";
  const std::string script = RunScript(o, saveName, userScript);
  if (!WriteFileAtomic(user + "/temra.ini", config) || !WriteFileAtomic("advmap.script", script)) {
    fprintf(stderr, "ardent_advmap: cannot write the run's settings in %s\n", user.c_str());
    return 1;
  }
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", (home + "/Documents").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ARDENT_SCRIPT", (fs::current_path() / "advmap.script").c_str(), 1);
  setenv("ARDENT_SEED", std::to_string(o.seed).c_str(), 1);
  // The program's own start-up, with the arguments its launcher gives it: the tool plays the game as the
  // program does, through one set-up path.
  char forceAngle[] = "--forceANGLE", report[] = "--VORLIXreport";
  char* programArgs[] = {argv[0], forceAngle, report, nullptr};
  return ProgramMain(3, programArgs);
}
