/*
 * Decides whether a peer's message counts: its raw bytes become an identified sender with the
 * right to speak, or a refusal that is counted and logged. The accepting functions chain the steps
 * (header or sender, then payload, then right), and the first step that fails supplies the reason.
 * Those checks fill only their out parameters, while every refusal ends in DropPeerMessage, whose
 * false the callers return as their own answer. The player table in gpGame ties a player index to
 * a machine, so IdentifyPeer refuses everything while there is no game.
 */
#include "net/peerrights.h"

#include "game/game.h"
#include "net/netmsg.h"
#include "net/netplay.h"
#include "shell/vorlix.h"

namespace {

constexpr size_t kPlayerLeftSize = NET_MSG_HEADER_SIZE + 4;

// Assembles a little-endian value byte by byte: 02 01 00 00 gives 258. The caller must have
// checked that four bytes exist at the offset.
int32_t I32At(const std::vector<uint8_t>& m, size_t offset) {
  return static_cast<int32_t>(static_cast<uint32_t>(m[offset]) | static_cast<uint32_t>(m[offset + 1]) << 8 |
                              static_cast<uint32_t>(m[offset + 2]) << 16 |
                              static_cast<uint32_t>(m[offset + 3]) << 24);
}

bool Refuse(std::string* why, const std::string& reason) {
  if (why) *why = reason;
  return false;
}

}  // namespace

bool IdentifyPeer(const std::vector<uint8_t>& message, PeerSender& sender, std::string* why) {
  NetMsgHeader header;
  std::string error;
  if (!ReadNetMsgHeader(message, header, &error)) return Refuse(why, error);
  // The range test must come before the index into the player table below.
  if (header.fromPlayer < 0 || header.fromPlayer >= MAX_PLAYERS)
    return Refuse(why, "from player " + std::to_string(header.fromPlayer));
  // Sender 0 is refused on its own, since it would otherwise match a player whose peer id is 0.
  if (!gpGame || header.senderId == 0 ||
      gpGame->players[header.fromPlayer].peerId != static_cast<uint32_t>(header.senderId))
    return Refuse(why, "not from the machine of player " + std::to_string(header.fromPlayer));
  // Filled only after every check has passed, so a refusal leaves the caller's sender as it was.
  sender.player = header.fromPlayer;
  sender.networkId = header.senderId;
  sender.id = header.id;
  return true;
}

void (*gNetDropTap)(const std::vector<uint8_t>& message, const std::string& reason) = nullptr;
std::atomic<int> gNetDroppedMessages{0};
std::atomic<int> gNetDroppedBeforeGame{0};

bool DropPeerMessage(const std::vector<uint8_t>& message, const std::string& reason) {
  if (gNetDropTap) gNetDropTap(message, reason);
  CountDroppedPeerMessage();
  // A refused message may be shorter than a header. The three fields read here end at byte 12;
  // anything shorter is logged with -1 for message and player and 0 for the machine.
  const bool hasHeader = message.size() >= 12;
  const int32_t machine = hasHeader ? I32At(message, 4) : 0;
  const std::string name = NetMachineName(machine);
  vorlix_logMessage(3, "Network: message %d from player %d (machine %d%s%s) dropped: %s\n",
                    hasHeader ? I32At(message, 8) : -1, hasHeader ? I32At(message, 0) : -1, machine,
                    name.empty() ? "" : " ", name.c_str(), reason.c_str());
  return false;
}

bool PeerHoldsTurn(const PeerSender& sender) {
  // The test against 0 keeps a sender without a player (-1) from matching a turn owner of -1.
  return sender.player >= 0 && sender.player == gTurnOwnerIndex;
}

bool PeerIsHost(const PeerSender& sender) {
  return sender.networkId == NET_HOST_NETWORK_ID;
}

bool PeerMayReportLeaving(const PeerSender& sender, int32_t leavingId) {
  return PeerIsHost(sender) || (leavingId != 0 && leavingId == sender.networkId);
}

bool ReadLeavingNetworkId(const std::vector<uint8_t>& message, int32_t& networkId, std::string* why) {
  if (message.size() != kPlayerLeftSize)
    return Refuse(why, std::to_string(message.size()) + " bytes, not " + std::to_string(kPlayerLeftSize));
  networkId = I32At(message, NET_MSG_HEADER_SIZE);
  if (networkId == 0) return Refuse(why, "network id 0 names no machine");
  return true;
}

namespace {

bool MayReportLeaving(const std::vector<uint8_t>& message, const PeerSender& sender, int32_t networkId) {
  if (!PeerMayReportLeaving(sender, networkId))
    return DropPeerMessage(message,
                           "only the host or machine " + std::to_string(networkId) + " says it left");
  return true;
}

}  // namespace

bool AcceptPlayerLeft(const std::vector<uint8_t>& message, int32_t& networkId) {
  PeerSender sender;
  std::string why;
  // The order matters: the payload is read only once the sender is identified, and whichever step
  // fails leaves its reason in why.
  if (!IdentifyPeer(message, sender, &why) || !ReadLeavingNetworkId(message, networkId, &why))
    return DropPeerMessage(message, why);
  return MayReportLeaving(message, sender, networkId);
}

bool AcceptLeavingNotice(const std::vector<uint8_t>& message, int32_t& networkId) {
  NetMsgHeader header;
  std::string why;
  if (!ReadNetMsgHeader(message, header, &why) || !ReadLeavingNetworkId(message, networkId, &why))
    return DropPeerMessage(message, why);
  // The player stays -1 here, as the header's player is not checked against the table. The right
  // then rests on the network id alone.
  PeerSender sender;
  sender.networkId = header.senderId;
  sender.id = header.id;
  return MayReportLeaving(message, sender, networkId);
}

bool AcceptEndOfNetworkPlay(const std::vector<uint8_t>& message) {
  PeerSender sender;
  std::string why;
  if (!IdentifyPeer(message, sender, &why)) return DropPeerMessage(message, why);
  if (!PeerIsHost(sender)) return DropPeerMessage(message, "only the host ends network play");
  return true;
}
