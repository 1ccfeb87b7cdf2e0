#include "net/netmsg.h"

#include <cstring>

#include "game/game.h"

NetHooks gNetHooks{};
int32_t gLocalNetworkId = 0;

namespace {
void PutI32At(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
  uint32_t u = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(u >> (8 * i));
}
}  // namespace

std::vector<uint8_t> BuildNetMsg(int32_t id, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> message(NET_MSG_HEADER_SIZE + payload.size(), 0);
  if (!payload.empty()) memcpy(message.data() + NET_MSG_HEADER_SIZE, payload.data(), payload.size());
  PutI32At(message, 8, id);
  PutI32At(message, 12, static_cast<int32_t>(message.size()));
  return message;
}

void FillNetMsgSender(std::vector<uint8_t>& message) {
  if (message.size() < NET_MSG_HEADER_SIZE) return;
  PutI32At(message, 0, gLocalPlayerIndex);
  PutI32At(message, 4, gLocalNetworkId);
}

bool SendNetMsgToAllPeers(std::vector<uint8_t>& message) {
  if (!gNetworkGame || !gNetHooks.sessionReady || !gNetHooks.sessionReady() || !gNetHooks.sendMsg)
    return false;
  FillNetMsgSender(message);
  return gNetHooks.sendMsg(message, -1);
}

void ResetNetHooksForTests() {
  gNetHooks = NetHooks{};
  gLocalNetworkId = 0;
}
