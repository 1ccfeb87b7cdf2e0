// Game messages between the copies of the program in a network game, as the game state builds and sends
// them: a 20-byte header (from-player index, sender network id, message id, total length, uncompressed
// length 0) followed by the payload, all little-endian. The session layer installs its send hooks when
// it is built; tests install recording ones. Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr size_t NET_MSG_HEADER_SIZE = 20;

enum : int32_t {
  NET_MSG_CREATE_BOAT = 1057,
  NET_MSG_HIDE_HERO = 1059,
  NET_MSG_SHOW_HERO = 1060,
  NET_MSG_HERO_TO_GARRISON = 1062,
};

struct NetHooks {
  // Whether the session object and the game-side remote session both exist and can send. Null: no.
  bool (*sessionReady)();
  // Sends one whole message to a peer (its network id, or -1 for every peer); true when sent. Null:
  // nothing is sent.
  bool (*sendMsg)(const std::vector<uint8_t>& message, int32_t destination);
};

extern NetHooks gNetHooks;
// This machine's network id, the sender id of its messages.
extern int32_t gLocalNetworkId;

// A message with its header: sender fields 0, total length = header + payload.
std::vector<uint8_t> BuildNetMsg(int32_t id, const std::vector<uint8_t>& payload);
// The sender fields: the local player index and the local network id.
void FillNetMsgSender(std::vector<uint8_t>& message);
// Fills the sender fields and sends the message to every peer while a network game runs and its session
// is ready; true when it was sent.
bool SendNetMsgToAllPeers(std::vector<uint8_t>& message);

// Puts the hooks and the local network id back. Tests only.
void ResetNetHooksForTests();
