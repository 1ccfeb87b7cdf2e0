/*
 * Builds store datagrams as byte vectors with fixed layouts. Each builder sizes its vector first,
 * puts the type at offset 0 and the other fields at fixed offsets through StorePutU32 and
 * StorePutU64, so the bytes are little-endian on any host. The builders share no state, and the
 * caller owns the returned vector.
 */
#include "net/Vorlix_SteamMultiplayer/storemessages.h"

#include <algorithm>
#include <cstring>

std::vector<uint8_t> StoreMsgTypeOnly(uint32_t type) {
  std::vector<uint8_t> m(STORE_MSG_TYPE_ONLY_SIZE);
  StorePutU32(m.data(), type);
  return m;
}

std::vector<uint8_t> StoreMsgServerInfo(CSteamID server, bool secure, const char* name) {
  // The zero fill also ends the name: at most 127 characters are copied from offset 13, so byte
  // 140, the last of 141, stays 0. A null name leaves the field empty.
  std::vector<uint8_t> m(STORE_MSG_SERVER_INFO_SIZE, 0);
  StorePutU32(m.data(), k_EMsgServerInfo);
  StorePutU64(m.data() + 4, server);
  m[12] = secure ? 1 : 0;
  // The name is cut to the field and always ends inside it.
  if (name) strncpy(reinterpret_cast<char*>(m.data() + 13), name, STORE_MSG_SERVER_NAME_SIZE - 1);
  return m;
}

std::vector<uint8_t> StoreMsgAccepted(uint32_t position) {
  std::vector<uint8_t> m(STORE_MSG_ACCEPTED_SIZE);
  StorePutU32(m.data(), k_EMsgServerAccepted);
  StorePutU32(m.data() + 4, position);
  return m;
}

std::vector<uint8_t> StoreMsgExiting(bool gameGoesOn) {
  std::vector<uint8_t> m(STORE_MSG_EXITING_SIZE);
  StorePutU32(m.data(), k_EMsgServerExiting);
  m[4] = gameGoesOn ? 1 : 0;
  return m;
}

std::vector<uint8_t> StoreMsgStatus(uint32_t playerState, CSteamID player, CSteamID server,
                                    uint32_t position) {
  std::vector<uint8_t> m(STORE_MSG_STATUS_SIZE);
  StorePutU32(m.data(), k_EMsgPlayerStatusUpdate);
  StorePutU32(m.data() + 4, playerState);
  StorePutU64(m.data() + 8, player);
  StorePutU64(m.data() + 16, server);
  StorePutU32(m.data() + 24, position);
  return m;
}

std::vector<uint8_t> StoreMsgAuth(const uint8_t* ticket, uint32_t length) {
  std::vector<uint8_t> m(STORE_MSG_AUTH_SIZE, 0);
  StorePutU32(m.data(), k_EMsgClientAuth);
  StorePutU32(m.data() + 4, length);
  // The copy stops at the 1024 bytes of room from offset 8; the last 8 of the 1040 bytes stay
  // zero.
  if (ticket) memcpy(m.data() + 8, ticket, std::min(length, STORE_TICKET_ROOM));
  return m;
}

std::vector<uint8_t> StoreMsgUpdate(int32_t destination, CSteamID sender, const uint8_t* payload,
                                    uint32_t count) {
  std::vector<uint8_t> m(STORE_MSG_UPDATE_HEAD + count, 0);
  StorePutU32(m.data(), k_EMsgClientLocalUpdate);
  StorePutU32(m.data() + 4, count);
  // Destination -1 travels as 0xFFFFFFFF; bytes 8 to 11 before it stay zero.
  StorePutU32(m.data() + 12, static_cast<uint32_t>(destination));
  StorePutU64(m.data() + 16, sender);
  // With a count of 0 the payload may be null, which memcpy must not be given.
  if (count) memcpy(m.data() + STORE_MSG_UPDATE_HEAD, payload, count);
  return m;
}
