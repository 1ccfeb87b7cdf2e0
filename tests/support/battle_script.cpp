/*
 * Turns script text into battle actions and plays them through the manager's ProcessMessage, in
 * this process or in two forked ones joined by a socket pair. ParseBattleScript checks words and
 * argument counts, while ScriptLineAction resolves targets later, against the battle as it stands
 * when the line is played. ScriptedBattle::Step does one pass and hashes the state after a
 * completed action; Run and RunMachine both loop over it. Scripted casts and logging go through
 * global hooks and file-level variables, so a process can run one such battle at a time.
 */
#include "support/battle_script.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "base/random.h"
#include "combat/battleactions.h"
#include "combat/battleattack.h"
#include "combat/battlenet.h"
#include "combat/combatmgr.h"
#include "combat/spellcast.h"
#include "game/game.h"
#include "net/netmsg.h"
#include "platform/ticks.h"
#include "shell/eventmessage.h"
#include "support/battle_setups.h"

namespace {

// The idle wait before an action moves the clock in the program's own 10 ms wait steps.
constexpr int kIdleStepMs = 10;

// Action words, their kinds and how many arguments they take (least, most).
struct ActionWord {
  const char* word;
  int kind;
  // Counted after the action word, so "A attack D0 57" has two arguments, within the 1 to 2 of
  // attack.
  int least, most;
};
constexpr ActionWord kWords[] = {
    {"wait", BATTLE_ACTION_WAIT, 0, 0},         {"defend", BATTLE_ACTION_DEFEND, 0, 0},
    {"skip", BATTLE_ACTION_SKIP, 0, 0},         {"retreat", BATTLE_ACTION_RETREAT, 0, 0},
    {"surrender", BATTLE_ACTION_SURRENDER, 0, 1}, {"move", BATTLE_ACTION_MOVE, 1, 1},
    {"attack", BATTLE_ACTION_MELEE, 1, 2},      {"shoot", BATTLE_ACTION_SHOOT, 1, 1},
    {"cast", BATTLE_ACTION_CAST, 1, 3},
};

const ActionWord* FindWord(const std::string& word) {
  for (const ActionWord& w : kWords) {
    if (word == w.word) return &w;
  }
  return nullptr;
}

bool ParseNumber(const std::string& text, long least, long most, int32_t& out) {
  if (text.empty() || text.size() > 10) return false;
  char* end = nullptr;
  errno = 0;
  const long value = strtol(text.c_str(), &end, 10);
  // *end is nonzero when text is left after the digits, so "12x" fails; errno catches a value too
  // large for long. On failure out keeps its old value.
  if (errno || *end || value < least || value > most) return false;
  out = static_cast<int32_t>(value);
  return true;
}

// A hex number, or a stack name for its hex.
bool ParseTarget(const combatManager& manager, const std::string& text, int32_t& hex) {
  int side = 0, slot = 0;
  // The stack name is tried first; a slot with kind below 0 or a stack that is gone fails here and
  // is not tried as a number.
  if (ParseBattleStackName(text, side, slot)) {
    const type_battle_stack& stack = manager.stacks[side][slot];
    if (stack.kind < 0 || stack.IsGone()) return false;
    hex = stack.hex;
    return true;
  }
  return ParseNumber(text, 0, COMBAT_HEXES - 1, hex);
}

// Takes the value a byte at a time, lowest first, with an xor and then a multiply, so the result
// depends on the order of the calls as well as on the values. A negative is widened to 64 bits: -1
// enters as eight 0xff bytes.
void Mix(uint64_t& h, int64_t value) {
  for (int i = 0; i < 8; ++i) {
    h ^= static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
    h *= 1099511628211ull;
  }
}

}  // namespace

// Appends to lines without clearing them, and after a fault the lines read before it are still
// there, so the answer has to be checked first. Targets stay as text, because a stack's hex can
// change until its line is played.
bool ParseBattleScript(const std::string& text, std::vector<BattleScriptLine>& lines, std::string& error) {
  std::istringstream in(text);
  std::string row;
  int number = 0;
  while (std::getline(in, row)) {
    ++number;
    std::istringstream words(row);
    std::vector<std::string> parts;
    for (std::string w; words >> w;) parts.push_back(w);
    if (parts.empty() || parts[0][0] == '#') continue;
    const std::string where = "line " + std::to_string(number) + ": ";
    if (parts[0] != "A" && parts[0] != "D") {
      error = where + "a line starts with A or D";
      return false;
    }
    if (parts.size() < 2) {
      error = where + "no action";
      return false;
    }
    const ActionWord* word = FindWord(parts[1]);
    if (!word) {
      error = where + "unknown action " + parts[1];
      return false;
    }
    // The side and the action come off the count: "A cast 15 D0" gives 4 - 2 = 2, within the 1 to
    // 3 of cast.
    const int args = static_cast<int>(parts.size()) - 2;
    if (args < word->least || args > word->most) {
      error = where + parts[1] + " takes " + std::to_string(word->least) + ".." + std::to_string(word->most) +
              " arguments";
      return false;
    }
    BattleScriptLine line;
    line.side = parts[0] == "A" ? 0 : 1;
    line.action = parts[1];
    line.args.assign(parts.begin() + 2, parts.end());
    line.lineNumber = number;
    lines.push_back(line);
  }
  return true;
}

bool ScriptLineAction(const combatManager& manager, const BattleScriptLine& line, int32_t action[4],
                      std::string& error) {
  const ActionWord* word = FindWord(line.action);
  if (!word) {
    error = "unknown action " + line.action;
    return false;
  }
  action[0] = word->kind;
  // -1 stands for a parameter the line leaves out; target() succeeds without touching it when
  // there is no such argument.
  action[1] = action[2] = action[3] = -1;
  const std::string where = "line " + std::to_string(line.lineNumber) + ": ";
  auto target = [&](size_t i, int32_t& out) {
    if (i >= line.args.size()) return true;
    if (ParseTarget(manager, line.args[i], out)) return true;
    error = where + "no hex or stack " + line.args[i];
    return false;
  };
  switch (word->kind) {
    case BATTLE_ACTION_SURRENDER:
      if (line.args.empty()) {
        // Without a sum the current cost is offered, capped so that it fits the 32-bit parameter.
        action[1] = static_cast<int32_t>(std::min<int64_t>(manager.GetSurrenderCost(), INT32_MAX));
      } else if (!ParseNumber(line.args[0], 0, INT32_MAX, action[1])) {
        error = where + "bad gold " + line.args[0];
        return false;
      }
      return true;
    case BATTLE_ACTION_MOVE:
    case BATTLE_ACTION_SHOOT:
      return target(0, action[2]);
    case BATTLE_ACTION_MELEE:
      // The parameters are not in the order of the words: for "attack D0 57" the hex of D0 goes to
      // action[2] and 57 to action[1].
      return target(0, action[2]) && target(1, action[1]);
    case BATTLE_ACTION_CAST:
      if (!ParseNumber(line.args[0], 0, 79, action[1])) {
        error = where + "bad spell " + line.args[0];
        return false;
      }
      return target(1, action[2]) && target(2, action[3]);
    default:
      return true;
  }
}

namespace {
// The hexes a scripted cast clicks, one an aiming step.
int gScriptedAim[2] = {-1, -1};
int gScriptedAimStep = 0;

void ScriptedAimingStep(int (*handler)(int hex, int input)) {
  // The first step takes entry 0 and each later one entry 1, so a third step would get the second
  // hex again and never read past the array.
  const int hex = gScriptedAim[std::min(gScriptedAimStep++, 1)];
  handler(hex, AIM_MOVE);
  // An answer other than 2 to the click is followed by a cancel, so a refused hex does not leave
  // the aiming open.
  if (handler(hex, AIM_CLICK) != 2) handler(hex, AIM_CANCEL);
}
}  // namespace

void ArmScriptedCast(combatManager& manager, int spell, int targetHex, int secondHex) {
  // The whole hook set is copied and put back, so a spellStruck logger set by Run stays in place.
  // The scripted step is installed just for the ArmSpellTargeting call, so the aiming has to
  // finish inside it.
  const SpellCastHooks saved = gSpellCastHooks;
  gSpellCastHooks.runAimingStep = ScriptedAimingStep;
  gScriptedAim[0] = targetHex;
  gScriptedAim[1] = secondHex;
  gScriptedAimStep = 0;
  manager.ArmSpellTargeting(spell);
  gSpellCastHooks = saved;
}

uint64_t HashBattleState(const combatManager& manager) {
  uint64_t h = 1469598103934665603ull;
  for (const auto& side : manager.stacks) {
    for (const type_battle_stack& stack : side) {
      Mix(h, stack.kind);
      // An empty slot adds its kind and nothing else, so values left over in it cannot make two
      // equal battles hash differently.
      if (stack.kind < 0) continue;
      Mix(h, stack.count);
      Mix(h, stack.damage);
      Mix(h, stack.hex);
      Mix(h, stack.facing);
      Mix(h, stack.creature.flags);
      Mix(h, stack.creature.defence);
      Mix(h, stack.creature.shots);
      // Effect and duration go in as one number: effect 12 with duration 3 gives 12003. The order
      // of effectList counts too.
      for (int32_t effect : stack.effectList) Mix(h, effect * 1000 + stack.effectDuration[effect]);
    }
  }
  Mix(h, manager.round);
  Mix(h, manager.sideToAct);
  Mix(h, manager.activeSide);
  Mix(h, manager.activeSlot);
  Mix(h, manager.waitingPass);
  Mix(h, manager.tacticsPhase);
  Mix(h, manager.battleOver);
  Mix(h, manager.winner);
  // With the generator's state included, two runs that have drawn differently can be told apart
  // even while their stacks still look the same.
  Mix(h, gRandom.State());
  return h;
}

std::string BattleEndLine(const combatManager& manager, const BattleRunResult& result) {
  char line[160];
  if (!result.ended) {
    snprintf(line, sizeof line, "STOP round=%d actions=%d", manager.round, result.actions);
  } else {
    snprintf(line, sizeof line, "END winner=%d round=%d actions=%d experience=%lld%s", manager.winner, manager.round,
             result.actions, static_cast<long long>(manager.experienceGained), manager.abandoned ? " abandoned" : "");
  }
  return line;
}

ScriptedBattle::ScriptedBattle(combatManager& manager, const std::vector<BattleScriptLine>& lines,
                               const BattleRunOptions& options, FILE* out)
    : manager_(manager), lines_(lines), options_(options), out_(out) {}

// Each side has its own cursor over the shared list and skips the other side's lines. With lines
// A, D, A, side 0 gets index 0; once the caller has added one, it skips 1 and gets 2. Asking again
// without that step gives the same line.
const BattleScriptLine* ScriptedBattle::NextLine(int side) {
  if (side < 0 || side > 1) return nullptr;
  while (next_[side] < lines_.size() && lines_[next_[side]].side != side) ++next_[side];
  return next_[side] < lines_.size() ? &lines_[next_[side]] : nullptr;
}

bool ScriptedBattle::ScriptDone() {
  return !NextLine(0) && !NextLine(1);
}

bool ScriptedBattle::WaitingForPeer() const {
  return !manager_.localControl && manager_.pendingAction == BATTLE_ACTION_NONE;
}

bool ScriptedBattle::AtStop() {
  // With rounds at its default of -1 the bound becomes 0 and the run stops once the script is
  // done; with 3 it goes on until the manager's round reaches 3. The fight option turns this stop
  // off.
  return !options_.fight && ScriptDone() && manager_.round >= std::max(0, options_.rounds);
}

bool ScriptedBattle::Step() {
  if (result.ended || !result.error.empty()) return false;
  if (result.actions >= options_.maxActions) {
    result.error = "the battle went past " + std::to_string(options_.maxActions) + " actions";
    return false;
  }
  if (AtStop()) return false;
  // Both are read before ProcessMessage, which may pass the turn on, while the code after it needs
  // the side that acted.
  const int side = manager_.sideToAct;
  const bool local = manager_.localControl != 0;
  bool scripted = false;
  if (manager_.pendingAction == BATTLE_ACTION_NONE && local) {
    if (const BattleScriptLine* line = NextLine(side)) {
      int32_t action[4];
      if (!ScriptLineAction(manager_, *line, action, result.error)) return false;
      if (action[0] == BATTLE_ACTION_CAST) {
        ArmScriptedCast(manager_, action[1], action[2], action[3]);
        if (manager_.pendingAction == BATTLE_ACTION_NONE && out_ && options_.log)
          fprintf(out_, "cast %d refused\n", action[1]);
      } else {
        manager_.SetPendingAction(action[0], action[1], action[2], action[3]);
      }
      // The cursor moves even when a cast was refused, or the same line would be tried again on
      // the next pass.
      ++next_[side];
      scripted = true;
    }
  }
  if (options_.idleMs > 0 && manager_.shown && manager_.localControl) {
    // The field stands while a person would think: the idle animation runs on the virtual clock.
    for (int waited = 0; waited < options_.idleMs; waited += kIdleStepMs) {
      // With idleMs 25 the loop runs at 0, 10 and 20, so the wait is rounded up to 30 ms.
      vorlix_sleep(kIdleStepMs);
      manager_.TickBattlefieldAnimation();
    }
  }
  const int before = manager_.actionsDone;
  EventMessage msg{};
  if (input && !scripted) input(msg);
  const int answer = manager_.ProcessMessage(msg);
  if (manager_.actionsDone != before) {
    idle_ = 0;
    ++result.actions;
    // The peer played this side's line at its machine.
    if (!local && !scripted && NextLine(side)) ++next_[side];
    if (options_.log && out_) {
      const int* a = manager_.lastAction;
      fprintf(out_, "%d %s %d %d %d\n", result.actions, BattleActionName(a[0]), a[1], a[2], a[3]);
    }
    const uint64_t hash = HashBattleState(manager_);
    result.hashes.push_back(hash);
    if (options_.hash && out_)
      fprintf(out_, "HASH %d 0x%016llx\n", result.actions, static_cast<unsigned long long>(hash));
  } else if (manager_.localControl && ++idle_ > 1000) {
    // Reached on the 1001st pass in a row without an action while this machine has control. Passes
    // spent waiting for a peer do not count, and a completed action sets the count back to 0.
    result.error = "the battle made no progress";
    return false;
  }
  if (answer == 2) {
    result.ended = true;
    result.winner = manager_.winner;
    return false;
  }
  return true;
}

namespace {
// The hook functions take no stream argument, so Run leaves the stream here and clears it when the
// run is over.
FILE* gStrikeLog = nullptr;
// "strike SPELL SLOT DAMAGE DEATHS" for every stack a spell struck, in the order it was struck.
void LogStrike(int spell, const type_battle_stack& stack, int damage, int deaths) {
  if (gStrikeLog)
    fprintf(gStrikeLog, "strike %d %c%d %d %d\n", spell, stack.side == 0 ? 'A' : 'D', stack.slot, damage, deaths);
}
FILE* gTowerLog = nullptr;
// The arrow towers' shots join the log, each before the action it comes ahead of.
void LogTowerShot(int tower, int side, int slot, int strength, int damage, int kills) {
  if (gTowerLog)
    fprintf(gTowerLog, "tower %d %c%d n=%d damage=%d kills=%d\n", tower, side == 0 ? 'A' : 'D', slot, strength,
            damage, kills);
}
}  // namespace

BattleRunResult ScriptedBattle::Run() {
  const SpellCastHooks saved = gSpellCastHooks;
  const bool logging = options_.log && out_;
  if (logging) {
    gStrikeLog = out_;
    gSpellCastHooks.spellStruck = LogStrike;
    gTowerLog = out_;
    gTowerShotObserver = LogTowerShot;
  }
  while (Step()) {
    // Step does not count idle passes without local control, so a single process waiting for a
    // peer's action could otherwise loop without end.
    if (WaitingForPeer()) {
      result.error = "the battle waits for a peer";
      break;
    }
  }
  gSpellCastHooks.spellStruck = saved.spellStruck;
  gStrikeLog = nullptr;
  if (logging) {
    gTowerShotObserver = nullptr;
    gTowerLog = nullptr;
  }
  result.winner = manager_.winner;
  return result;
}

namespace {

constexpr size_t kMaxMessage = 65536;
constexpr int kPeerSilenceMs = 20000;

// One machine's end of the socket pair, carrying whole game messages.
class SocketBattleNetLink final : public BattleNetLink {
 public:
  explicit SocketBattleNetLink(int fd) : fd_(fd) {}
  bool SessionOpen() const override { return true; }
  bool PopBattleMsg(std::vector<uint8_t>& message) override {
    pollfd p{fd_, POLLIN, 0};
    if (closed_ || poll(&p, 1, 0) <= 0) return false;
    uint8_t header[NET_MSG_HEADER_SIZE];
    if (!ReadAll(header, sizeof header)) return false;
    // Bytes 12 to 15 hold the whole length, lowest byte first and header included: 0x20, 0x01, 0,
    // 0 is 32 + 256 = 288.
    const uint32_t total = static_cast<uint32_t>(header[12]) | static_cast<uint32_t>(header[13]) << 8 |
                           static_cast<uint32_t>(header[14]) << 16 | static_cast<uint32_t>(header[15]) << 24;
    // A total below the header size would make the body length wrap around. The stream has no
    // other mark between messages, so after a bad length the link is given up.
    if (total < NET_MSG_HEADER_SIZE || total > kMaxMessage) {
      closed_ = true;
      return false;
    }
    message.assign(header, header + NET_MSG_HEADER_SIZE);
    message.resize(total);
    return ReadAll(message.data() + NET_MSG_HEADER_SIZE, total - NET_MSG_HEADER_SIZE);
  }
  bool SendToPlayer(std::vector<uint8_t>& message, int) override {
    // A peer that has left is sent nothing, with success, as a player without a machine.
    if (closed_) return true;
    size_t at = 0;
    while (at < message.size()) {
      // send may take just part of the buffer, so the loop goes on from at. MSG_NOSIGNAL turns a
      // write to a closed peer into an error instead of a SIGPIPE that would end the process.
      const ssize_t n = send(fd_, message.data() + at, message.size() - at, MSG_NOSIGNAL);
      if (n <= 0) {
        closed_ = true;
        return true;
      }
      at += static_cast<size_t>(n);
    }
    return true;
  }
  void HandleDefault(const std::vector<uint8_t>&) override {}
  void HandlePlayerDrop(int32_t) override {}
  // Waits until a message can be read; false when the peer is gone or silent.
  bool WaitReadable() {
    if (closed_) return false;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, kPeerSilenceMs) <= 0) return false;
    char c;
    // A socket closed by the peer also polls as readable; recv then answers 0. MSG_PEEK leaves a
    // real byte in place for PopBattleMsg.
    if (recv(fd_, &c, 1, MSG_PEEK) <= 0) {
      closed_ = true;
      return false;
    }
    return true;
  }
  bool closed() const { return closed_; }

 private:
  // A stream can hand over a message in pieces, so this blocks until n bytes are in; a peer lost
  // midway closes the link.
  bool ReadAll(uint8_t* to, size_t n) {
    while (n > 0) {
      const ssize_t got = recv(fd_, to, n, 0);
      if (got <= 0) {
        closed_ = true;
        return false;
      }
      to += got;
      n -= static_cast<size_t>(got);
    }
    return true;
  }
  int fd_;
  bool closed_ = false;
};

// The machine of one side: its run's hashes ("H 0x..."), then "E " and its END line, to the pipe.
int RunMachine(int machine, int fd, int outFd, const std::string& setup, const std::vector<BattleScriptLine>& lines,
               const BattleRunOptions& options, int leaver) {
  FILE* out = fdopen(outFd, "w");
  if (!out || !gpGame || !gpCombatManager) return 3;
  gNetworkGame = 1;
  for (int p = 0; p < 2; ++p) {
    type_player& player = gpGame->players[p];
    player.humanSeat = 1;
    // Both seats are human, but each process controls its own: machine 0 sets player 0 to 1 and
    // player 1 to 0, machine 1 the reverse.
    player.humanControlled = p == machine ? 1 : 0;
    player.word = 1;  // both chose quick combat: the battle is hidden on both machines
    player.peerId = static_cast<uint32_t>(p + 1);
  }
  gLocalPlayerIndex = machine;
  gLocalNetworkId = machine + 1;
  gBattleNetPlayers[0] = 0;
  gBattleNetPlayers[1] = 1;
  SocketBattleNetLink link(fd);
  SetBattleNetLink(&link);
  if (!PrepareBattleSetup(setup, BATTLE_SETUP_X, BATTLE_SETUP_Y, 0)) return 3;
  combatManager& manager = *gpCombatManager;
  manager.Open(0);
  ScriptedBattle run(manager, lines, options, nullptr);
  std::string stop;
  for (;;) {
    // Tested before each Step, so with leaveAfter 4 the machine leaves after four completed
    // actions, its peer's included, and plays no fifth.
    if (leaver == machine && run.result.actions >= options.leaveAfter) {
      std::vector<uint8_t> left = BuildPlayerLeftMsg(gLocalNetworkId);
      FillNetMsgSender(left);
      link.SendToPlayer(left, 1 - machine);
      stop = "LEFT";
      break;
    }
    const int before = run.result.actions;
    if (!run.Step()) break;
    // After an action the loop passes once more without a message (its end test) before it waits.
    if (run.result.actions == before && run.WaitingForPeer() && !run.AtStop() && !link.WaitReadable()) {
      stop = "PEER GONE";
      break;
    }
  }
  for (uint64_t hash : run.result.hashes) fprintf(out, "H 0x%016llx\n", static_cast<unsigned long long>(hash));
  fprintf(out, "E %s\n", !stop.empty() ? stop.c_str()
                         : !run.result.error.empty() ? run.result.error.c_str()
                                                     : BattleEndLine(manager, run.result).c_str());
  // The child ends with _exit, which does not flush stdio, so this fclose is what gets the report
  // into the pipe.
  fclose(out);
  manager.Close();
  // The link is a local object, so the global pointer to it is cleared before it goes out of
  // scope.
  SetBattleNetLink(nullptr);
  shutdown(fd, SHUT_RDWR);
  close(fd);
  return 0;
}

struct MachineReport {
  std::vector<std::string> hashes;
  std::string end;
};

}  // namespace

// Answers 0 when the hashes agree, 1 when they differ, 2 when a child failed and 3 when the socket
// pair or a pipe cannot be made.
int RunBattleNetPair(const std::string& setup, const std::vector<BattleScriptLine>& lines,
                     BattleRunOptions options, int leaver, FILE* out, BattleNetPairReport* report) {
  int sockets[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, sockets) != 0) return 3;
  int pipes[2][2];
  pid_t pids[2] = {-1, -1};
  // Output still in stdio buffers would be copied into the children by fork, so it is flushed
  // first.
  fflush(nullptr);
  for (int m = 0; m < 2; ++m) {
    if (pipe(pipes[m]) != 0) return 3;
    pids[m] = fork();
    if (pids[m] == 0) {
      close(sockets[1 - m]);
      close(pipes[m][0]);
      if (m == 1) close(pipes[0][0]);
      _exit(RunMachine(m, sockets[m], pipes[m][1], setup, lines, options, leaver));
    }
    // While the parent holds a write end, read never sees the end of that report. Closing it here
    // also keeps the second child from inheriting the first one's.
    close(pipes[m][1]);
  }
  // With these copies open, a machine would not see the end of the stream when its peer exits.
  close(sockets[0]);
  close(sockets[1]);
  // Both machines' reports, read as they come so that neither blocks on a full pipe.
  std::string text[2];
  bool reading[2] = {true, true};
  while (reading[0] || reading[1]) {
    pollfd p[2] = {{reading[0] ? pipes[0][0] : -1, POLLIN, 0}, {reading[1] ? pipes[1][0] : -1, POLLIN, 0}};
    if (poll(p, 2, -1) < 0 && errno != EINTR) break;
    for (int m = 0; m < 2; ++m) {
      if (!reading[m] || !(p[m].revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      const ssize_t n = read(pipes[m][0], buffer, sizeof buffer);
      if (n <= 0) {
        reading[m] = false;
        close(pipes[m][0]);
      } else {
        text[m].append(buffer, static_cast<size_t>(n));
      }
    }
  }
  int failed = 0;
  for (pid_t pid : pids) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = 1;
  }
  MachineReport reports[2];
  for (int m = 0; m < 2; ++m) {
    std::istringstream in(text[m]);
    for (std::string line; std::getline(in, line);) {
      if (line.compare(0, 2, "H ") == 0) reports[m].hashes.push_back(line.substr(2));
      if (line.compare(0, 2, "E ") == 0) reports[m].end = line.substr(2);
    }
  }
  // Filled before the checks below, so a test can also look at the hashes of a failed or differing
  // pair.
  if (report) {
    for (int m = 0; m < 2; ++m) {
      report->hashes[m].clear();
      for (const std::string& hash : reports[m].hashes)
        report->hashes[m].push_back(strtoull(hash.c_str(), nullptr, 16));
      report->end[m] = reports[m].end;
    }
  }
  if (failed) {
    fprintf(out, "a machine failed\n");
    return 2;
  }
  // A machine that left may have fewer hashes, so the shared first actions are compared: 4 against
  // 6 compares 4.
  const size_t common = std::min(reports[0].hashes.size(), reports[1].hashes.size());
  for (size_t i = 0; i < common; ++i) {
    if (reports[0].hashes[i] != reports[1].hashes[i]) {
      fprintf(out, "peers differ at action %zu: A %s D %s\n", i + 1, reports[0].hashes[i].c_str(),
              reports[1].hashes[i].c_str());
      return 1;
    }
  }
  // Without a leaver both machines saw every action.
  if (leaver < 0 && reports[0].hashes.size() != reports[1].hashes.size()) {
    fprintf(out, "peers differ in length: A %zu actions, D %zu\n", reports[0].hashes.size(), reports[1].hashes.size());
    return 1;
  }
  fprintf(out, "peers agree: %zu actions\n", common);
  fprintf(out, "A %s\nD %s\n", reports[0].end.c_str(), reports[1].end.c_str());
  return 0;
}
