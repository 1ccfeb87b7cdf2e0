// A battle fought between two machines: the battle's network messages (1004 chat, 1006 action, 1008
// end of the tactics phase, 1014 a player left), the checks a peer's action passes before it runs, and
// the message queue and sends the battle uses, behind one interface so that tests and tools can link two
// battles directly. Game thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/netmsg.h"

class combatManager;

enum : int32_t {
  NET_MSG_BATTLE_ACTION = 1006,
  NET_MSG_TACTICS_DONE = 1008,
};
constexpr size_t BATTLE_ACTION_MSG_SIZE = 40;

// The players of side 0 and side 1 for the network, kept by the map side when it sets a battle up;
// a message of the side to act goes to the player of the other side (127: every player).
extern int32_t gBattleNetPlayers[2];

struct BattleActionMsg {
  int32_t kind = 0;
  int32_t parameter1 = -1;
  int32_t targetHex = -1;
  int32_t parameter3 = -1;
  uint32_t seed = 0;
};
std::vector<uint8_t> BuildBattleActionMsg(const BattleActionMsg& action);
// The fields of a whole, plain 1006 of exactly 40 bytes; false for any other length, id or header.
bool ReadBattleActionMsg(const std::vector<uint8_t>& message, BattleActionMsg& action);
std::vector<uint8_t> BuildTacticsDoneMsg();
std::vector<uint8_t> BuildPlayerLeftMsg(int32_t networkId);
// The network id of a 1014; false when the message is too short to hold one.
bool ReadPlayerLeftMsg(const std::vector<uint8_t>& message, int32_t& networkId);

// Why a peer's action was refused.
enum class BattleActionCheck {
  ACCEPTED,
  WRONG_SENDER,     // the sender does not own the side to act
  BAD_LENGTH,       // not 40 bytes
  BAD_KIND,         // kind outside 0..12
  BAD_HEX,          // a hex outside the field
  UNKNOWN_SPELL,    // a spell outside the hero's spells, or no hero to cast it
  CANNOT_AFFORD,    // too few spell points
  ALREADY_CAST,     // the hero cast this round, or spells are not possible here
  WRONG_SURRENDER,  // surrender gold other than the cost computed here
  NOT_OFFERED,      // a retreat or surrender the side's buttons do not offer (no hero, a town's defender)
  CANNOT_PAY,       // a surrender beyond the side's gold
};
const char* BattleActionCheckName(BattleActionCheck check);
// Checks a received 1006 against the running battle; fills the action when accepted.
BattleActionCheck CheckPeerBattleAction(const combatManager& manager, const std::vector<uint8_t>& message,
                                        BattleActionMsg& action);

// The message queue and sends of a network game as the battle uses them.
class BattleNetLink {
 public:
  virtual ~BattleNetLink() = default;
  // A network session is open.
  virtual bool SessionOpen() const = 0;
  // The next received message for the battle: 1004, 1006, 1008, 1014, and 1015 and 1076 for the default
  // handling after the battle has seen them. The map's messages read past on the way are held, in
  // arrival order, by the session's current handler (the battle's pause handler, which gives them to the
  // map's when the battle closes). False when none waits.
  virtual bool PopBattleMsg(std::vector<uint8_t>& message) = 0;
  // Sends to the machine of a player (127 every player); false when it could not be sent.
  virtual bool SendToPlayer(std::vector<uint8_t>& message, int player) = 0;
  // The default handling of a message (1015 turn owner dropped, 1076 fatal network error).
  virtual void HandleDefault(const std::vector<uint8_t>& message) = 0;
  // A dropped player who owns neither side.
  virtual void HandlePlayerDrop(int32_t networkId) = 0;
  // The seed sent with an action: the rule generator's state. Both machines re-seed with it, so they
  // draw alike, and a battle over the link draws exactly what the same battle fought at one machine
  // draws: a clock's tick here would make every network battle unrepeatable.
  virtual uint32_t NewSeed();
};

// The game's link over the session's queue and sends (net/netsession.h, net/netmsg.h).
class SessionBattleNetLink final : public BattleNetLink {
 public:
  bool SessionOpen() const override;
  bool PopBattleMsg(std::vector<uint8_t>& message) override;
  bool SendToPlayer(std::vector<uint8_t>& message, int player) override;
  void HandleDefault(const std::vector<uint8_t>& message) override;
  void HandlePlayerDrop(int32_t networkId) override;
};

BattleNetLink& GetBattleNetLink();
// Null puts the session's link back.
void SetBattleNetLink(BattleNetLink* link);
