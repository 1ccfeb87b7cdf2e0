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
  NET_MSG_READY = 1012,
  NET_MSG_ALL_READY = 1013,
  NET_MSG_PLAYER_LEFT = 1014,
  NET_MSG_TURN_OWNER_LEFT = 1015,
  NET_MSG_ROLLBACK = 1017,
  NET_MSG_PLAYER_OUT = 1018,
  NET_MSG_KEEP_ALIVE = 1071,
  NET_MSG_PING = 1072,
  NET_MSG_PING_REPLY = 1073,
  NET_MSG_FATAL_ERROR = 1076,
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

// The local network identity: the session id this machine was given (0 before a session gives one, 1 on
// the host, never above MAX_PLAYERS), the name shown in the game's code page and the name as the store
// platform gives it (UTF-8).
struct LocalNetPlayer {
  int32_t m_dpid = 0;
  char displayName[21] = {};
  char storeName[21] = {};

  // Keeps at most 20 characters of the name as the store name; in a network game with a session id the
  // display name is the store name in the game's code page (the decimal store id of the seat when nothing
  // of it can be shown), otherwise a copy of the store name.
  void SetName(const char* name);
};
extern LocalNetPlayer gLocalNetPlayer;
// Sees every message the game hands to the sends below before the session takes it; in a game without
// network play, where the sends stop there, every message it would have sent. Null: none. The map tool's
// capture of a session (ardent_advmap --net-capture).
extern void (*gNetSendTap)(const std::vector<uint8_t>& message);
// This machine's network id, the sender id of its messages (gLocalNetPlayer.m_dpid).
extern int32_t& gLocalNetworkId;

// A message with its header: sender fields 0, total length = header + payload.
std::vector<uint8_t> BuildNetMsg(int32_t id, const std::vector<uint8_t>& payload);
// The sender fields: the local player index and the local network id.
void FillNetMsgSender(std::vector<uint8_t>& message);
// Fills the sender fields and sends the message to every peer while a network game runs and its session
// is ready; true when it was sent.
bool SendNetMsgToAllPeers(std::vector<uint8_t>& message);

// Sends to one peer (-1: every peer): false outside network play (and, through the session's send,
// while the session and its RemoteSession are not both ready); a destination of 0 (no machine) sends
// nothing and is false. Then as RemoteSendToNetId.
bool SendNetMsgToNetId(std::vector<uint8_t>& message, int32_t destination, bool compress = false);
// The same to the machine of a player (its peer id), or to every peer for player 127: false outside
// network play, else as RemoteSendToPlayer.
bool SendNetMsgToPlayer(std::vector<uint8_t>& message, int player, bool compress = false);
// To the machine of a player, or every peer for 127. A player without a machine (a computer player, an
// empty seat: peer id 0) is sent nothing, and that counts as done: true.
bool RemoteSendToPlayer(std::vector<uint8_t>& message, int player, bool compress);
// Fills the sender fields of the caller's message (the local player index, the local network id); with
// compress, the deflated copy goes when it is smaller and the caller's message stays plain. The result of
// the session's send.
bool RemoteSendToNetId(std::vector<uint8_t>& message, int32_t destination, bool compress);
// The session's send (skNetPlay::SendMsg): the message as it stands (sender fields untouched) as one
// session packet while a network game runs, destination 0 meaning every peer as -1 does; when the session
// is not ready it logs so and sends nothing. True when it was sent.
bool SendNetPacket(const std::vector<uint8_t>& message, int32_t destination);

namespace NetMsg {
// A chat line (1004): the text cut to 127 characters and terminated.
std::vector<uint8_t> InitChat(const char* text);
// Roll back to the last hand-over after a player left (1017): the departed machine's id, or -1.
std::vector<uint8_t> InitDropUpdate(int32_t networkId);
}  // namespace NetMsg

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
