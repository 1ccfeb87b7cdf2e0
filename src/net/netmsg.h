// Game messages between the copies of the program in a network game, as the game state builds and sends
// them: a 20-byte header (from-player index, sender network id, message id, total length, uncompressed
// length 0) followed by the payload, all little-endian. The session layer installs its send hooks when
// it is built; tests install recording ones. Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t NET_MSG_HEADER_SIZE = 20;

enum : int32_t {
  NET_MSG_GAME_STATE = 1000,
  NET_MSG_STATE_CHUNK = 1001,
  NET_MSG_CHUNK_REQUEST = 1002,
  NET_MSG_TRANSFER_CONTROL = 1003,
  NET_MSG_CHAT = 1004,
  NET_MSG_PLAYER_LEFT = 1014,
  NET_MSG_TURN_OWNER_LEFT = 1015,
  NET_MSG_REMOVE_PEER = 1079,
  NET_MSG_TRANSFER_RECEIVING = 1080,
  NET_MSG_TRANSFER_COMPLETE = 1081,
  NET_MSG_CREATE_BOAT = 1057,
  NET_MSG_HIDE_HERO = 1059,
  NET_MSG_SHOW_HERO = 1060,
  NET_MSG_HERO_TO_GARRISON = 1062,
  NET_MSG_VICTORY_CONDITION = 1019,
  NET_MSG_LOSS_CONDITION = 1020,
  NET_MSG_REVEAL_AREA = 1021,
  NET_MSG_CONCEAL_AREA = 1022,
  NET_MSG_CLAIM_MINE = 1052,
  NET_MSG_CLAIM_TOWN = 1053,
  NET_MSG_DWELLING_OWNER = 1054,
  NET_MSG_GARRISON_OWNER = 1055,
  NET_MSG_OBJECT_OWNER = 1056,
  NET_MSG_PLAYER_ELIMINATED = 1061,
  NET_MSG_GAME_WON = 1078,
};

struct NetHooks {
  // Whether the session object and the game-side remote session both exist and can send. Null: no.
  bool (*sessionReady)();
  // Sends one whole message to a peer (its network id, or -1 for every peer); true when sent. Null:
  // nothing is sent.
  bool (*sendMsg)(const std::vector<uint8_t>& message, int32_t destination);
};

extern NetHooks gNetHooks;
// Sees every message the game hands to the sends below before the session takes it; in a game without
// network play, where the sends stop there, every message it would have sent. Null: none. The map tool's
// capture of a session (ardent_advmap --net-capture).
extern void (*gNetSendTap)(const std::vector<uint8_t>& message);
// This machine's network id, the sender id of its messages.
extern int32_t gLocalNetworkId;

// A message with its header: sender fields 0, total length = header + payload.
std::vector<uint8_t> BuildNetMsg(int32_t id, const std::vector<uint8_t>& payload);
// The sender fields: the local player index and the local network id.
void FillNetMsgSender(std::vector<uint8_t>& message);
// Fills the sender fields and sends the message to every peer while a network game runs and its session
// is ready; true when it was sent.
bool SendNetMsgToAllPeers(std::vector<uint8_t>& message);

// Fills the sender fields and sends the message to one peer (-1: every peer) while a network game runs
// and its session is ready; a destination of 0 (no machine) sends nothing. True when it was sent.
bool SendNetMsgToNetId(std::vector<uint8_t>& message, int32_t destination);
// The same to the machine of a player (its peer id), or to every peer for player 127. A player without a
// machine (peer id 0) is sent nothing.
bool SendNetMsgToPlayer(std::vector<uint8_t>& message, int player);
// Sends the message as it stands (sender fields untouched) as one session packet while a network game
// runs; when the session is not ready it logs so and sends nothing. True when it was sent.
bool SendNetPacket(const std::vector<uint8_t>& message, int32_t destination);

// The header of a received message. A message is whole and plain when it is at least a header long, its
// total length is its size and its uncompressed length is 0 or the total length.
struct NetMsgHeader {
  int32_t fromPlayer = 0;
  int32_t senderId = 0;
  int32_t id = 0;
  uint32_t totalLength = 0;
  uint32_t uncompressedLength = 0;
};
// Reads the header of a whole, plain message; false (with the reason when asked) otherwise.
bool ReadNetMsgHeader(const std::vector<uint8_t>& message, NetMsgHeader& header, std::string* error = nullptr);

// Puts the hooks and the local network id back. Tests only.
void ResetNetHooksForTests();
