// Opens a saved game's adventure map the way a player does, headless, and reports what the map shows:
//
//   ardent_advmap FOLDER --save FILE [--width W] [--seed N] [--hd 0|1] [--script FILE] [--shot PNG] [--dump FILE]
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
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/byte_reader.h"
#include "game/game.h"
#include "net/netmsg.h"
#include "tool_run.h"

namespace {

struct Options {
  ProgramRunOptions run;
  std::string capture;
  int cycles = 1;
};

int Usage(const char* why) {
  if (why) fprintf(stderr, "ardent_advmap: %s\n", why);
  fprintf(stderr,
          "usage: ardent_advmap FOLDER --save FILE [--width W] [--seed N] [--hd 0|1] [--script FILE] [--shot PNG] "
          "[--dump FILE] [--cycles N] [--net-capture FILE] [--data DIR]\n");
  return 2;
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
std::string RunScript(const Options& o, const std::string& userScript) {
  const ProgramRunOptions& run = o.run;
  std::string s = "stage mainmenu\n";
  for (int k = 1; k <= o.cycles; ++k) {
    s += "load " + SavedGameName(run) + "\nstage turn\n" + userScript + "\n";
    if (!run.shot.empty()) s += "shot " + run.shot + "\n";
    if (!run.dump.empty()) s += "dump " + run.dump + "\n";
    // Leaving: the adventure map's question answered Yes.
    s += "key escape\nstage modal 1\nkey return\nstage mainmenu\n";
    if (!run.dump.empty() && o.cycles > 1) s += "dump " + run.dump + "." + std::to_string(k) + "\n";
  }
  return s + "quit\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') return Usage(nullptr);
  Options o;
  o.run.folder = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) return Usage(("no value after " + flag).c_str());
    const char* value = argv[++i];
    std::string error;
    const int taken = TakeProgramRunOption(flag, value, o.run, error);
    if (taken < 0) return Usage(error.c_str());
    if (taken > 0) continue;
    long number = 0;
    char* end = nullptr;
    if (flag == "--net-capture") {
      o.capture = value;
    } else if (flag == "--cycles") {
      number = strtol(value, &end, 10);
      if (!*value || *end || number < 1 || number > 100) return Usage("the cycles are 1 to 100");
      o.cycles = static_cast<int>(number);
    } else {
      return Usage(("unknown option " + flag).c_str());
    }
  }
  if (o.run.save.empty()) return Usage("--save is needed");

  std::string userScript, error;
  if (!o.capture.empty()) o.capture = std::filesystem::absolute(o.capture).string();
  if (!ResolveProgramRunPaths(o.run, userScript, error)) {
    fprintf(stderr, "ardent_advmap: %s\n", error.c_str());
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
  return RunProgramOnSavedGame("ardent_advmap", argv[0], o.run, RunScript(o, userScript));
}
