// Scripted battles for `worldtool battle --script` and the battle tests: lines "A|D ACTION [ARGS]"
// played at that side's next turns (the computer player plays the rest), a hash of the battle
// state after each action, and two machines fighting one battle over a socket pair with the real
// battle messages. One path for the tool and the tests.
//
// Actions: wait, defend, skip, retreat, surrender [GOLD], move HEX, attack TARGET [FROM], shoot TARGET,
// cast SPELL [TARGET [SECOND]]. A target is a hex 0..186 or a stack of the battle like "D0" (its hex).
// Blank lines and lines starting with '#' are skipped.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class combatManager;
struct EventMessage;

struct BattleScriptLine {
  int side = 0;
  std::string action;
  std::vector<std::string> args;
  int lineNumber = 0;
};

// False, with the line and the fault in the error, for a line that is not a known action with the
// right number of arguments.
bool ParseBattleScript(const std::string& text, std::vector<BattleScriptLine>& lines, std::string& error);

// The pending action of a line in the running battle (kind and the three parameters); false with the
// fault for a target that names no stack.
bool ScriptLineAction(const combatManager& manager, const BattleScriptLine& line, int32_t action[4],
                      std::string& error);

// A hero's cast chosen as a person would: the spell armed (ArmSpellTargeting) with each aiming step
// clicking its hex (the target, then the second hex); a refused or cancelled cast leaves no pending action.
void ArmScriptedCast(combatManager& manager, int spell, int targetHex, int secondHex);

// A hash of the battle's rule state: every stack's kind, count, damage, hex, facing, flags and effects,
// the round, whose turn it is, the rule generator's state and the outcome.
uint64_t HashBattleState(const combatManager& manager);

struct BattleRunOptions {
  bool fight = false;   // on to the end of the battle after the last line
  int rounds = -1;      // on until this round has been played (-1: not)
  bool log = false;     // each action, and END
  bool hash = false;    // HASH after each action
  int leaveAfter = -1;  // net pair: this machine's player leaves after that many actions
  int maxActions = 5000;
  int idleMs = 0;       // a shown battle stands this long (virtual time) before every action, idling
};

struct BattleRunResult {
  bool ended = false;
  int winner = 3;
  int actions = 0;
  std::vector<uint64_t> hashes;
  std::string error;
};

// A scripted run of the opened battle through its ProcessMessage: the side to act plays its next
// script line when this machine decides its action; output (the log and the hashes) goes to the stream
// when given.
class ScriptedBattle {
 public:
  ScriptedBattle(combatManager& manager, const std::vector<BattleScriptLine>& lines, const BattleRunOptions& options,
                 FILE* out);
  // One pass of the manager's loop; false when the run is over (ended, stopped, or failed: result.error).
  bool Step();
  // This machine waits for its peer's action.
  bool WaitingForPeer() const;
  // The script is played and the rounds asked for are over (the run stops before the next action).
  bool AtStop();
  // Steps until the run is over (one machine).
  BattleRunResult Run();
  BattleRunResult result;
  // Gives the message of each pass (a person's input); null: every pass gets an empty message.
  std::function<void(EventMessage&)> input;

 private:
  const BattleScriptLine* NextLine(int side);
  bool ScriptDone();
  combatManager& manager_;
  const std::vector<BattleScriptLine>& lines_;
  BattleRunOptions options_;
  FILE* out_;
  size_t next_[2] = {0, 0};
  int idle_ = 0;
};

// The END line of a battle run.
std::string BattleEndLine(const combatManager& manager, const BattleRunResult& result);

// Two machines, one a side, as two processes over a socket pair: each sets the battle up from the
// set-up name, plays its side's script lines and sends its actions as 1006 messages; the parent compares
// the hashes after each action. `leaver` (0 attacker's machine, 1 defender's, -1 none) leaves after
// `leaveAfter` actions with a 1014. Prints "peers agree: N actions" or the first difference, and each
// machine's END line; answers 0 when they agree. With a report, each machine's hashes and END line go
// there too.
struct BattleNetPairReport {
  std::vector<uint64_t> hashes[2];
  std::string end[2];
};
int RunBattleNetPair(const std::string& setup, const std::vector<BattleScriptLine>& lines,
                     BattleRunOptions options, int leaver, FILE* out, BattleNetPairReport* report = nullptr);
