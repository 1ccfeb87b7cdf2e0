// The store messages between a store client and a hosted game server, and between clients: one datagram
// each, its first u32 the type, every field little-endian. Readers check the exact size before they read
// a field; nothing here trusts a length from the wire.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/Vorlix_SteamMultiplayer/storeplatform.h"

constexpr int MAX_PLAYERS_PER_SERVER = 8;

enum StoreMessageType : uint32_t {
  k_EMsgServerInfo = 1,
  k_EMsgServerRefused = 2,
  k_EMsgServerAccepted = 3,
  k_EMsgServerExiting = 5,
  k_EMsgServerPingReply = 6,
  k_EMsgPlayerStatusUpdate = 7,
  k_EMsgClientConnect = 501,
  k_EMsgClientAuth = 502,
  k_EMsgClientLocalUpdate = 503,
  k_EMsgClientLeaving = 504,
  k_EMsgClientPing = 505,
  k_EMsgPeerTicket = 601,
};

// Player states of a status update.
enum : uint32_t { k_EClientJoined = 7, k_EClientLeft = 8 };

constexpr uint32_t STORE_MSG_SERVER_INFO_SIZE = 141;
constexpr uint32_t STORE_MSG_SERVER_NAME_SIZE = 128;
constexpr uint32_t STORE_MSG_ACCEPTED_SIZE = 8;
constexpr uint32_t STORE_MSG_EXITING_SIZE = 5;
constexpr uint32_t STORE_MSG_STATUS_SIZE = 28;
constexpr uint32_t STORE_MSG_AUTH_SIZE = 1040;
constexpr uint32_t STORE_TICKET_ROOM = 1024;
constexpr uint32_t STORE_MSG_UPDATE_HEAD = 24;
constexpr uint32_t STORE_MSG_TYPE_ONLY_SIZE = 4;
constexpr uint32_t STORE_MSG_PEER_TICKET_SIZE = 1040;

inline uint32_t StoreGetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
inline uint64_t StoreGetU64(const uint8_t* p) {
  return static_cast<uint64_t>(StoreGetU32(p)) | static_cast<uint64_t>(StoreGetU32(p + 4)) << 32;
}
inline void StorePutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void StorePutU64(uint8_t* p, uint64_t v) {
  StorePutU32(p, static_cast<uint32_t>(v));
  StorePutU32(p + 4, static_cast<uint32_t>(v >> 32));
}

// Builders of every message (tests and the store tool craft theirs with the same).
std::vector<uint8_t> StoreMsgTypeOnly(uint32_t type);
std::vector<uint8_t> StoreMsgServerInfo(CSteamID server, bool secure, const char* name);
std::vector<uint8_t> StoreMsgAccepted(uint32_t position);
std::vector<uint8_t> StoreMsgExiting(bool gameGoesOn);
std::vector<uint8_t> StoreMsgStatus(uint32_t playerState, CSteamID player, CSteamID server,
                                    uint32_t position);
std::vector<uint8_t> StoreMsgAuth(const uint8_t* ticket, uint32_t length);
// destination -1: every other player.
std::vector<uint8_t> StoreMsgUpdate(int32_t destination, CSteamID sender, const uint8_t* payload,
                                    uint32_t count);
