/*
 * Builds and reads the battle's network messages, decides whether a peer's action may run, and
 * connects the battle to the session's message queue. A received action goes through
 * CheckPeerBattleAction, which ties the sender to the side to act before it looks at the kind and
 * its parameters. The battle reaches the queue through the current link, normally the session's,
 * which SetBattleNetLink can replace. Builders and readers share fixed byte offsets, so a change
 * to one needs the same change in the other.
 */
#include "combat/battlenet.h"

#include <cstdio>

#include "base/byte_reader.h"
#include "base/random.h"
#include "combat/battleactions.h"
#include "combat/combatmgr.h"
#include "combat/combatwindow.h"
#include "combat/spell.h"
#include "game/game.h"
#include "game/hero.h"
#include "net/netsession.h"
#include "net/peerrights.h"
#include "net/remotesession.h"
#include "shell/vorlix.h"

int32_t gBattleNetPlayers[2] = {127, 127};

namespace {

SessionBattleNetLink gSessionLink;
// Not owned: a link set here must outlive its use. It is never null, because SetBattleNetLink
// falls back to the session's link, so GetBattleNetLink can dereference it unchecked.
BattleNetLink* gLink = &gSessionLink;

// Lowest byte first: bytes EE 03 00 00 give 0x3EE, which is 1006. There is no bounds check, so
// callers must first make sure that offset + 3 lies inside the message.
int32_t I32At(const std::vector<uint8_t>& message, size_t offset) {
  return static_cast<int32_t>(static_cast<uint32_t>(message[offset]) | static_cast<uint32_t>(message[offset + 1]) << 8 |
                              static_cast<uint32_t>(message[offset + 2]) << 16 |
                              static_cast<uint32_t>(message[offset + 3]) << 24);
}

// An id missing from this list never reaches the battle: PopBattleMsg sets such a message aside
// for the map. A new battle message must be added here too.
bool IsBattleMessage(int32_t id) {
  return id == NET_MSG_CHAT || id == NET_MSG_BATTLE_ACTION || id == NET_MSG_TACTICS_DONE ||
         id == NET_MSG_PLAYER_LEFT || id == NET_MSG_TURN_OWNER_LEFT || id == NET_MSG_FATAL_ERROR;
}

// Accepts -1 as "no hex"; actions that must have a target test the range themselves instead.
bool HexOrNone(int32_t hex) {
  return hex == -1 || (hex >= 0 && hex < COMBAT_HEXES);
}

}  // namespace

std::vector<uint8_t> BuildBattleActionMsg(const BattleActionMsg& action) {
  std::vector<uint8_t> payload(BATTLE_ACTION_MSG_SIZE - NET_MSG_HEADER_SIZE, 0);
  // Payload offsets 0 to 16 are message offsets 20 to 36 in ReadBattleActionMsg, since the header
  // comes first.
  PutU32At(payload, 0, static_cast<uint32_t>(action.kind));
  PutU32At(payload, 4, static_cast<uint32_t>(action.parameter1));
  PutU32At(payload, 8, static_cast<uint32_t>(action.targetHex));
  PutU32At(payload, 12, static_cast<uint32_t>(action.parameter3));
  PutU32At(payload, 16, action.seed);
  return BuildNetMsg(NET_MSG_BATTLE_ACTION, payload);
}

bool ReadBattleActionMsg(const std::vector<uint8_t>& message, BattleActionMsg& action) {
  NetMsgHeader header;
  if (message.size() != BATTLE_ACTION_MSG_SIZE || !ReadNetMsgHeader(message, header) ||
      header.id != NET_MSG_BATTLE_ACTION)
    return false;
  // The exact size test above covers these reads: the last one takes bytes 36 to 39 of 40.
  action.kind = I32At(message, 20);
  action.parameter1 = I32At(message, 24);
  action.targetHex = I32At(message, 28);
  action.parameter3 = I32At(message, 32);
  action.seed = static_cast<uint32_t>(I32At(message, 36));
  return true;
}

std::vector<uint8_t> BuildTacticsDoneMsg() {
  return BuildNetMsg(NET_MSG_TACTICS_DONE, {});
}

std::vector<uint8_t> BuildPlayerLeftMsg(int32_t networkId) {
  std::vector<uint8_t> payload(4, 0);
  PutU32At(payload, 0, static_cast<uint32_t>(networkId));
  return BuildNetMsg(NET_MSG_PLAYER_LEFT, payload);
}

// The id is not checked, only the length; HandleDefault relies on this to read the turn owner's
// message with the same layout.
bool ReadPlayerLeftMsg(const std::vector<uint8_t>& message, int32_t& networkId) {
  if (message.size() < NET_MSG_HEADER_SIZE + 4) return false;
  networkId = I32At(message, 20);
  return true;
}

const char* BattleActionCheckName(BattleActionCheck check) {
  switch (check) {
    case BattleActionCheck::ACCEPTED:
      return "accepted";
    case BattleActionCheck::WRONG_SENDER:
      return "sender does not own the side to act";
    case BattleActionCheck::BAD_LENGTH:
      return "length is not 40";
    case BattleActionCheck::BAD_KIND:
      return "kind outside 0..12";
    case BattleActionCheck::BAD_HEX:
      return "hex outside the field";
    case BattleActionCheck::UNKNOWN_SPELL:
      return "spell the hero does not have";
    case BattleActionCheck::CANNOT_AFFORD:
      return "too few spell points";
    case BattleActionCheck::ALREADY_CAST:
      return "the hero cannot cast now";
    case BattleActionCheck::WRONG_SURRENDER:
      return "surrender gold differs from the cost";
    case BattleActionCheck::NOT_OFFERED:
      return "the side could not do that at its own machine";
    case BattleActionCheck::CANNOT_PAY:
      return "the side cannot pay its surrender";
  }
  // Reached only by a value outside the enum.
  return "?";
}

// The first failed test decides the answer. The action is filled before its kind and parameters
// are tested, so after a refusal it can hold the peer's values: go by the result, not by the
// action.
BattleActionCheck CheckPeerBattleAction(const combatManager& manager, const std::vector<uint8_t>& message,
                                        BattleActionMsg& action) {
  if (message.size() != BATTLE_ACTION_MSG_SIZE) return BattleActionCheck::BAD_LENGTH;
  PeerSender sender;
  if (!IdentifyPeer(message, sender, nullptr)) return BattleActionCheck::WRONG_SENDER;
  // The length is already known to be right, so this refuses a wrong id or an unreadable header
  // under the same result.
  if (!ReadBattleActionMsg(message, action)) return BattleActionCheck::BAD_LENGTH;
  // The side comes from the running battle, not from the message. A side out of range gives owner
  // -1, which is refused below, so the later uses of side and owner as indexes stay in bounds.
  const int side = manager.sideToAct;
  const int owner = side >= 0 && side < BATTLE_SIDES ? manager.owners[side] : -1;
  if (owner < 0 || owner >= MAX_PLAYERS || sender.player != owner) return BattleActionCheck::WRONG_SENDER;
  if (action.kind < BATTLE_ACTION_NONE || action.kind > BATTLE_ACTION_LAST) return BattleActionCheck::BAD_KIND;
  switch (action.kind) {
    case BATTLE_ACTION_CAST: {
      if (!HexOrNone(action.targetHex) || !HexOrNone(action.parameter3)) return BattleActionCheck::BAD_HEX;
      const type_hero* hero = manager.heroes[side];
      // The range tests must stay ahead of the lookup, as the peer's number indexes the hero's
      // spells.
      if (!hero || action.parameter1 < 0 || action.parameter1 >= SPELL_COUNT || !hero->availableSpells[action.parameter1])
        return BattleActionCheck::UNKNOWN_SPELL;
      if (!manager.CanHeroCastNow(side)) return BattleActionCheck::ALREADY_CAST;
      if (hero->spellPoints < hero->GetSpellCost(action.parameter1, manager.armies[1 - side], false))
        return BattleActionCheck::CANNOT_AFFORD;
      break;
    }
    case BATTLE_ACTION_MOVE:
    case BATTLE_ACTION_SHOOT:
    case BATTLE_ACTION_CATAPULT:
    case BATTLE_ACTION_ABILITY:
    case BATTLE_ACTION_FIRST_AID:
      if (action.targetHex < 0 || action.targetHex >= COMBAT_HEXES) return BattleActionCheck::BAD_HEX;
      break;
    // The target is required, while parameter1 may be a hex or -1.
    case BATTLE_ACTION_MELEE:
      if (action.targetHex < 0 || action.targetHex >= COMBAT_HEXES || !HexOrNone(action.parameter1))
        return BattleActionCheck::BAD_HEX;
      break;
    case BATTLE_ACTION_RETREAT:
      // What the side could not do at its own machine: the button rules decide.
      if (!manager.CommandOffered(COMBAT_ID_RETREAT)) return BattleActionCheck::NOT_OFFERED;
      break;
    case BATTLE_ACTION_SURRENDER: {
      if (!manager.CommandOffered(COMBAT_ID_SURRENDER)) return BattleActionCheck::NOT_OFFERED;
      // The peer's price must equal the one computed here; comparing in 64 bits keeps a large cost
      // from being cut to fit.
      const int64_t cost = manager.GetSurrenderCost();
      if (static_cast<int64_t>(action.parameter1) != cost) return BattleActionCheck::WRONG_SURRENDER;
      if (gpGame->players[owner].resources[RESOURCE_GOLD] < cost) return BattleActionCheck::CANNOT_PAY;
      break;
    }
    // Other kinds in range need no more than the tests above; a new kind carrying a hex or a price
    // needs its own case.
    default:
      break;
  }
  return BattleActionCheck::ACCEPTED;
}

bool SessionBattleNetLink::SessionOpen() const {
  // An unset hook counts as no open session and is not called.
  return gNetworkGame != 0 && gNetHooks.sessionReady && gNetHooks.sessionReady();
}

bool SessionBattleNetLink::PopBattleMsg(std::vector<uint8_t>& message) {
  // Bounded: at most the messages waiting now are looked at.
  for (int looked = 0; looked < 256; ++looked) {
    if (!PopNetMsg(message)) return false;
    NetMsgHeader header;
    if (ReadNetMsgHeader(message, header) && IsBattleMessage(header.id)) return true;
    // The queue cannot be peeked: what the map must see is held in front of it, in arrival order.
    if (gpRemoteSession) {
      gpRemoteSession->Current().Hold(std::move(message));
    } else {
      vorlix_logMessage(3, "Network: message %d read during a battle with no map to keep it for\n", header.id);
    }
  }
  // Also reached after 256 messages for others; what still waits is left for the next call.
  return false;
}

bool SessionBattleNetLink::SendToPlayer(std::vector<uint8_t>& message, int player) {
  return SendNetMsgToPlayer(message, player);
}

void SessionBattleNetLink::HandleDefault(const std::vector<uint8_t>& message) {
  NetMsgHeader header;
  if (!ReadNetMsgHeader(message, header)) return;
  if (header.id == NET_MSG_TURN_OWNER_LEFT) {
    int32_t id = 0;
    if (ReadPlayerLeftMsg(message, id)) ::HandlePlayerDrop(id);
  } else if (header.id == NET_MSG_FATAL_ERROR) {
    EndNetworkGame();
  }
}

// The leading :: picks the free function; without it the method would call itself without end.
void SessionBattleNetLink::HandlePlayerDrop(int32_t networkId) {
  ::HandlePlayerDrop(networkId);
}

uint32_t BattleNetLink::NewSeed() {
  return gRandom.State();
}

BattleNetLink& GetBattleNetLink() {
  return *gLink;
}

void SetBattleNetLink(BattleNetLink* link) {
  gLink = link ? link : &gSessionLink;
}
