// The adventure map's handling of received game messages in a network game: the handler that the map
// makes the session's current one while it is open (advManager::Open and Close), the remote map changes
// 1050 to 1062, the hero pair of a meeting, the turn changes, the gifts and notices, and the hold rule
// that keeps what must wait while a modal screen defers.
//
// Every message is checked whole before any field is used, under the rule of net/peerrights.h: its length
// against its layout, its sender (a player 0..7 whose machine sent it), the sender's right to do what it
// says (map changes, meetings, battles and results only from the machine whose player holds the network
// turn, and only for that player's heroes in the state the message assumes), and every index, owner,
// position, resource kind and radius against the running game. A refused message is dropped with a log
// line naming the sender, the message and the reason, and changes nothing. Game thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/netmsg.h"
#include "net/remotesession.h"

class TResourceDisplay;

// Ids of the messages handled here (those not named in netmsg.h or elsewhere).
enum : int32_t {
  NET_MSG_QUICK_COMBAT = 1009,
  NET_MSG_RESOURCE_GIFT = 1074,
  NET_MSG_ALLY_RESOURCE = 1075,
};

// Sizes of the messages read here.
constexpr size_t REMOTE_STEP_MSG_SIZE = 28;
constexpr size_t RESOURCE_GIFT_MSG_SIZE = 32;
constexpr size_t ALLY_RESOURCE_MSG_SIZE = 28;
constexpr size_t AREA_CHANGE_MSG_SIZE = 32;
// General text lines of the handler.
constexpr int kRemotePlayerNoticeText = 6;
constexpr int kKeepAliveText = 40;
constexpr int kTurnOfPlayerText = 352;
constexpr int kResourceGiftText = 359;
constexpr int kAllyResourceText = 360;
// How long the gift boxes and the player notice stay before they close themselves.
constexpr int32_t kGiftBoxMs = 15000;
constexpr int32_t kPlayerNoticeMs = 5000;

class CAdvMgrNetMsgHandler : public CNetMsgHandler {
 public:
  int HandleMsg(std::vector<uint8_t> message) override;
  // A gift of resources to this machine's player (1074).
  virtual void ReceiveResourceGift(const std::vector<uint8_t>& message);
};

// The town screen's handler: the map's, with the gift also shown on the town screen's resource bar.
class CTownNetMsgHandler : public CAdvMgrNetMsgHandler {
 public:
  explicit CTownNetMsgHandler(TResourceDisplay* bar) : resourceBar(bar) {}
  void ReceiveResourceGift(const std::vector<uint8_t>& message) override;
  TResourceDisplay* resourceBar = nullptr;
};

// The remote map changes 1049..1063: checked, then applied in their received forms (nothing sent or
// recorded again). False, with nothing changed and a log line, for a refused one; 1049 and 1063 do nothing.
bool ApplyRemoteMapChange(const std::vector<uint8_t>& message);
// The notice of message 1061 (player index outside 0..7 names player 0).
void ShowRemotePlayerNotice(const std::vector<uint8_t>& message);
// The notice of message 1075.
void ShowAllyResourceNotice(const std::vector<uint8_t>& message);
// The hero meeting of message 1064: both records copied over their heroes, then the meeting run here.
bool ApplyRemoteHeroPair(const std::vector<uint8_t>& message);
// The hero placed by message 1060.
bool ApplyRemoteHeroPlaced(const std::vector<uint8_t>& message);
// Message 1061 as the turn sequence sends it for a player.
std::vector<uint8_t> BuildPlayerNoticeMsg(int player);
// Messages 1074 and 1075 as the marketplace builds them.
std::vector<uint8_t> BuildResourceGiftMsg(int giver, int resource, int32_t amount);
std::vector<uint8_t> BuildAllyResourceMsg(int player, int resource);

// Message 1009: the sending machine's quick-combat choice (0 or 1).
std::vector<uint8_t> BuildQuickCombatMsg(int32_t value);
// The local player's quick-combat choice kept in its player record and told to every peer (1009): at the
// start of a network game and when the system options change it. Outside network play nothing is sent.
void ShareQuickCombatChoice(int32_t value);

// How long a wait for a peer's answer lasts before the peer is taken as gone.
constexpr uint32_t kPeerAnswerMs = 120000;
// Waits for message id from the machine of the player (a battle record, a level choice): the messages that
// come first stay held for the map's handler, in order. False when no session runs, network play ends, the
// player's machine drops (1014, 1015 naming it) or nothing came within kPeerAnswerMs; the caller then goes
// on as if no answer will come.
bool WaitForPeerMessage(int32_t id, int player, std::vector<uint8_t>& message);

// Makes a CAdvMgrNetMsgHandler the session's current one (advManager::Open), and takes it off again
// (advManager::Close). Nothing without a session.
void InstallAdvNetHandler();
void RemoveAdvNetHandler();
// The window hooks' poll of the modal loops, on the session's current handler.
void InstallAdvNetPoll();
