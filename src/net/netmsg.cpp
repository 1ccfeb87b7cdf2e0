/*
 * Builds the game's own messages and hands them to whichever session has put its functions into
 * gNetHooks. Builders such as NetMsg::InitChat pack a payload and let BuildNetMsg put the header
 * in front. The send functions pass the message down a chain from player to network id to
 * SendNetPacket, and RemoteSendToNetId fills the sender fields on the way. On the receiving side
 * ReadNetMsgHeader takes the header apart again. The identity in gLocalNetPlayer is shared by the
 * sender fields and the display name.
 */
#include "net/netmsg.h"

#include <cstdio>
#include <cstring>

#include "base/byte_reader.h"
#include "game/game.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamWrapper.h"
#include "net/netcompress.h"
#include "shell/vorlix.h"

NetHooks gNetHooks{};
void (*gNetSendTap)(const std::vector<uint8_t>& message) = nullptr;
LocalNetPlayer gLocalNetPlayer;
// An alias of the member, not a copy: assigning a new LocalNetPlayer, as ResetNetHooksForTests
// does, changes this id as well.
int32_t& gLocalNetworkId = gLocalNetPlayer.m_dpid;

std::vector<uint8_t> BuildNetMsg(int32_t id, const std::vector<uint8_t>& payload) {
  // The buffer starts zeroed, so the sender fields and the uncompressed length at offset 16 stay
  // 0, and 0 there marks a plain message. A 4-byte payload gives 24 bytes, and 24 is written at
  // offset 12.
  std::vector<uint8_t> message(NET_MSG_HEADER_SIZE + payload.size(), 0);
  if (!payload.empty()) memcpy(message.data() + NET_MSG_HEADER_SIZE, payload.data(), payload.size());
  PutU32At(message, 8, static_cast<uint32_t>(id));
  PutU32At(message, 12, static_cast<uint32_t>(message.size()));
  return message;
}

void FillNetMsgSender(std::vector<uint8_t>& message) {
  if (message.size() < NET_MSG_HEADER_SIZE) return;
  PutU32At(message, 0, static_cast<uint32_t>(gLocalPlayerIndex));
  PutU32At(message, 4, static_cast<uint32_t>(gLocalNetworkId));
}

bool SendNetMsgToAllPeers(std::vector<uint8_t>& message) {
  return SendNetMsgToNetId(message, -1);
}

bool SendNetMsgToNetId(std::vector<uint8_t>& message, int32_t destination, bool compress) {
  // The tap runs before the network check and before the sender fields are filled or the message
  // is compressed, so it sees the plain message as the caller left it.
  if (gNetSendTap) gNetSendTap(message);
  if (!gNetworkGame) return false;
  // Id 0 is no machine; the session would read it as everyone.
  if (destination == 0) return false;
  return RemoteSendToNetId(message, destination, compress);
}

bool SendNetMsgToPlayer(std::vector<uint8_t>& message, int player, bool compress) {
  if (gNetSendTap) gNetSendTap(message);
  if (!gNetworkGame) return false;
  return RemoteSendToPlayer(message, player, compress);
}

bool RemoteSendToPlayer(std::vector<uint8_t>& message, int player, bool compress) {
  if (player == 127) return RemoteSendToNetId(message, -1, compress);
  if (!gpGame || player < 0 || player >= MAX_PLAYERS) return false;
  const int32_t destination = static_cast<int32_t>(gpGame->players[player].peerId);
  if (destination == 0) return true;
  return RemoteSendToNetId(message, destination, compress);
}

bool RemoteSendToNetId(std::vector<uint8_t>& message, int32_t destination, bool compress) {
  FillNetMsgSender(message);
  if (compress) {
    // An empty result means there is no compressed form to send, and the plain message goes
    // instead.
    const std::vector<uint8_t> smaller = CompressNetMsg(message);
    if (!smaller.empty()) return SendNetPacket(smaller, destination);
  }
  return SendNetPacket(message, destination);
}

bool SendNetPacket(const std::vector<uint8_t>& message, int32_t destination) {
  if (!gNetworkGame) return false;
  if (!gNetHooks.sessionReady || !gNetHooks.sessionReady() || !gNetHooks.sendMsg) {
    vorlix_logMessage(6, "[STEAM_MULTIPLAYER] %s: %s\n", "skNetPlay::SendMsg()", "Object is not ready!");
    return false;
  }
  return gNetHooks.sendMsg(message, destination == 0 ? -1 : destination);
}

namespace NetMsg {

std::vector<uint8_t> InitChat(const char* text) {
  constexpr size_t kLongest = 127;
  const size_t length = text ? strnlen(text, kLongest) : 0;
  // One extra byte keeps the text terminated; null text gives a payload of that single zero, 21
  // bytes with the header.
  std::vector<uint8_t> payload(length + 1, 0);
  if (length) memcpy(payload.data(), text, length);
  return BuildNetMsg(NET_MSG_CHAT, payload);
}

std::vector<uint8_t> InitDropUpdate(int32_t networkId) {
  std::vector<uint8_t> payload(4);
  // Lowest byte first whatever the machine's own order; the id -1 becomes four 0xFF bytes.
  for (int i = 0; i < 4; ++i) payload[i] = static_cast<uint8_t>(static_cast<uint32_t>(networkId) >> (8 * i));
  return BuildNetMsg(NET_MSG_ROLLBACK, payload);
}

}  // namespace NetMsg

void LocalNetPlayer::SetName(const char* name) {
  VORLIX_ASSERT(m_dpid <= MAX_PLAYERS);
  memset(storeName, 0, sizeof storeName);
  if (name) strncpy(storeName, name, sizeof storeName - 1);
  memset(displayName, 0, sizeof displayName);
  if (gNetworkGame && m_dpid != 0) {
    const std::string shown = vorlix_toGameCodePage(storeName);
    strncpy(displayName, shown.c_str(), sizeof displayName - 1);
    if (displayName[0] == 0)
      snprintf(displayName, sizeof displayName, "%llu",
               static_cast<unsigned long long>(vorlix_getPlayerStoreId(m_dpid)));
  } else {
    // Both arrays are 21 bytes, so the terminating zero is copied with the name.
    memcpy(displayName, storeName, sizeof displayName);
  }
}

bool ReadNetMsgHeader(const std::vector<uint8_t>& message, NetMsgHeader& header, std::string* error) {
  ByteReader reader(message.data(), message.size());
  reader.ReadI32(header.fromPlayer, "from-player index");
  reader.ReadI32(header.senderId, "sender network id");
  reader.ReadI32(header.id, "message id");
  reader.ReadU32(header.totalLength, "total length");
  reader.ReadU32(header.uncompressedLength, "uncompressed length");
  // A reader that has already failed is left alone, so the first reason is the one reported.
  if (!reader.Failed() && header.totalLength != message.size()) {
    reader.Fail("message " + std::to_string(header.id) + ": total length " + std::to_string(header.totalLength) +
                " but " + std::to_string(message.size()) + " bytes");
  }
  if (!reader.Failed() && header.uncompressedLength != 0 && header.uncompressedLength != header.totalLength)
    reader.Fail("message " + std::to_string(header.id) + " is still compressed");
  if (reader.Failed() && error) *error = reader.Error();
  return !reader.Failed();
}

void ResetNetHooksForTests() {
  gNetHooks = NetHooks{};
  gLocalNetPlayer = LocalNetPlayer{};
}
