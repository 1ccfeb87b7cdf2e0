#include "net/netmsg.h"

#include <cstring>

#include "base/byte_reader.h"
#include "game/game.h"
#include "shell/vorlix.h"

NetHooks gNetHooks{};
void (*gNetSendTap)(const std::vector<uint8_t>& message) = nullptr;
int32_t gLocalNetworkId = 0;

std::vector<uint8_t> BuildNetMsg(int32_t id, const std::vector<uint8_t>& payload) {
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

namespace {
bool SessionCanSend() {
  return gNetworkGame && gNetHooks.sessionReady && gNetHooks.sessionReady() && gNetHooks.sendMsg;
}
}  // namespace

bool SendNetMsgToAllPeers(std::vector<uint8_t>& message) {
  return SendNetMsgToNetId(message, -1);
}

bool SendNetMsgToNetId(std::vector<uint8_t>& message, int32_t destination) {
  if (destination == 0) return false;
  if (gNetSendTap) gNetSendTap(message);
  if (!SessionCanSend()) return false;
  FillNetMsgSender(message);
  return gNetHooks.sendMsg(message, destination);
}

bool SendNetMsgToPlayer(std::vector<uint8_t>& message, int player) {
  if (player == 127) return SendNetMsgToNetId(message, -1);
  if (!gpGame || player < 0 || player >= MAX_PLAYERS) return false;
  return SendNetMsgToNetId(message, static_cast<int32_t>(gpGame->players[player].peerId));
}

bool SendNetPacket(const std::vector<uint8_t>& message, int32_t destination) {
  if (!gNetworkGame) return false;
  if (!gNetHooks.sessionReady || !gNetHooks.sessionReady() || !gNetHooks.sendMsg) {
    vorlix_logMessage(6, "[STEAM_MULTIPLAYER] %s: %s\n", "skNetPlay::SendMsg()", "Object is not ready!");
    return false;
  }
  return gNetHooks.sendMsg(message, destination);
}

bool ReadNetMsgHeader(const std::vector<uint8_t>& message, NetMsgHeader& header, std::string* error) {
  ByteReader reader(message.data(), message.size());
  reader.ReadI32(header.fromPlayer, "from-player index");
  reader.ReadI32(header.senderId, "sender network id");
  reader.ReadI32(header.id, "message id");
  reader.ReadU32(header.totalLength, "total length");
  reader.ReadU32(header.uncompressedLength, "uncompressed length");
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
  gLocalNetworkId = 0;
}
