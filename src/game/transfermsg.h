// The messages of the game-state hand-over, with their exact layouts (payload offsets count from the start
// of the 20-byte header; all fields little-endian):
//   1000 (36 bytes, sender to receivers): 20 file size u32; 24 CRC-32 of the file u32; 28 pass-turn word
//        u32; 32 delta flag u8; 33 keep-base flag u8; 34 two bytes of no meaning.
//   1001 (28 + chunk size): 20 chunk index u32; 24 chunk size u32 (at most 2020); 28 the chunk's bytes.
//   1002 (24, receiver to sender): 20 index of a missing chunk u32.
//   1003 (40, sender to receivers): month event kind, month event index, week event kind, week event
//        index, size of the delta before its gzip layer (0 for a plain file), int32 each.
//   1080, 1081 (20, receiver to sender): still receiving; file complete.
//   1079 (24, to every peer): the network id of a peer being removed u32.
// Chunk i holds bytes [2020 i, 2020 i + 2020) of the file. The readers take a received message whole and
// check its header, its length and every count and index against the limits here before anything is
// used. Any thread; no shared state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t TRANSFER_CHUNK_SIZE = 2020;
constexpr size_t TRANSFER_MSG_BUFFER_SIZE = 2048;
constexpr size_t TRANSFER_CHUNK_HEADER_SIZE = 28;
// The largest file the hand-over sends or accepts: far above any saved game.
constexpr uint32_t TRANSFER_MAX_FILE_SIZE = 32u << 20;
// The largest delta accepted: a delta is never longer than the longer of its files and the slack, and
// its 4-byte seal.
constexpr uint32_t TRANSFER_MAX_DELTA_SIZE = TRANSFER_MAX_FILE_SIZE + 5000 + 4;
constexpr size_t TRANSFER_START_MSG_SIZE = 36;
constexpr size_t TRANSFER_REQUEST_MSG_SIZE = 24;
constexpr size_t TRANSFER_CONTROL_MSG_SIZE = 40;
constexpr size_t TRANSFER_REPLY_MSG_SIZE = 20;
constexpr size_t REMOVE_PEER_MSG_SIZE = 24;

// Chunks of a file of that size: the size divided by 2020, rounded up.
uint32_t TransferChunkCount(uint32_t fileSize);
// Bytes in chunk i of a file of that size (0 past the end).
uint32_t TransferChunkLength(uint32_t fileSize, uint32_t index);

struct GameStateStartMsg {
  uint32_t fileSize = 0;
  uint32_t crc = 0;
  uint32_t passTurn = 0;
  uint8_t deltaFlag = 0;
  uint8_t keepBase = 0;
};

struct TransferControlMsg {
  int32_t monthEventKind = 0;
  int32_t monthEventIndex = 0;
  int32_t weekEventKind = 0;
  int32_t weekEventIndex = 0;
  int32_t deltaSize = 0;
};

struct StateChunk {
  uint32_t index = 0;
  uint32_t size = 0;
  const uint8_t* bytes = nullptr;  // inside the message read
};

// Builders: sender fields 0, uncompressed length 0, total length as above.
std::vector<uint8_t> BuildGameStateStartMsg(const GameStateStartMsg& start);
std::vector<uint8_t> BuildStateChunkMsg(uint32_t index, const uint8_t* bytes, uint32_t size);
std::vector<uint8_t> BuildChunkRequestMsg(uint32_t index);
std::vector<uint8_t> BuildTransferControlMsg(const TransferControlMsg& control);
// 1080 or 1081.
std::vector<uint8_t> BuildTransferReplyMsg(int32_t id);
std::vector<uint8_t> BuildRemovePeerMsg(uint32_t networkId);
// Message 1079 for a player's seat handed to the computer: the player's peer id as the payload.
void InitSeatToComputerMessage(std::vector<uint8_t>& message, int player);

// Readers: false, with the reason when asked, for a message of another id or length, or one whose values
// lie outside what a hand-over can send. The start message's file size is 1..TRANSFER_MAX_FILE_SIZE; the
// control message's event kinds are -1..2, its event indices -1..121 (a name or a creature) and its delta
// size 0..TRANSFER_MAX_DELTA_SIZE. A chunk is read as it stands; whether it fits a file is the receiver's
// check (ChunkFitsFile).
bool ReadGameStateStartMsg(const std::vector<uint8_t>& message, GameStateStartMsg& start,
                           std::string* error = nullptr);
bool ReadStateChunkMsg(const std::vector<uint8_t>& message, StateChunk& chunk, std::string* error = nullptr);
bool ReadChunkRequestMsg(const std::vector<uint8_t>& message, uint32_t& index, std::string* error = nullptr);
bool ReadTransferControlMsg(const std::vector<uint8_t>& message, TransferControlMsg& control,
                            std::string* error = nullptr);
bool ReadRemovePeerMsg(const std::vector<uint8_t>& message, uint32_t& networkId, std::string* error = nullptr);
// Whether a message is a whole header-only message of the id (1080, 1081).
bool IsTransferReplyMsg(const std::vector<uint8_t>& message, int32_t id);
// Whether the chunk is exactly chunk `index` of a file of that size: index below the chunk count and the
// size that chunk has.
bool ChunkFitsFile(const StateChunk& chunk, uint32_t fileSize);
