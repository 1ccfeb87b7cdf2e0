/*
 * Builds the hand-over's messages as byte vectors and turns received ones back into checked
 * values. Builders start from a zeroed message of the final length and write fields at offsets
 * counted from the header's first byte. Readers first pass OpenMessage, which checks header, id
 * and length and leaves the reader at the payload, then decode and test the values. A chunk's
 * reader does not know the file's size, so ChunkFitsFile must follow it, using the same chunk
 * arithmetic that serves for cutting the file.
 */
#include "game/transfermsg.h"

#include <algorithm>
#include <cstring>

#include "base/byte_reader.h"
#include "game/game.h"
#include "net/netmsg.h"

namespace {

// The total length counts the header and must be at least NET_MSG_HEADER_SIZE, or the unsigned
// subtraction wraps. A total of 36 gives 16 zeroed payload bytes.
std::vector<uint8_t> Message(int32_t id, size_t totalLength) {
  return BuildNetMsg(id, std::vector<uint8_t>(totalLength - NET_MSG_HEADER_SIZE, 0));
}

// Returns false so that a reader can set the reason and give up in one statement; error may be
// null.
bool Refuse(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// The header of a message of the id and exact length, and a reader at its payload.
bool OpenMessage(const std::vector<uint8_t>& message, int32_t id, size_t length, ByteReader& reader,
                 std::string* error) {
  NetMsgHeader header;
  std::string why;
  if (!ReadNetMsgHeader(message, header, &why)) return Refuse(error, why);
  // The id is tested before the length, so a message of another kind is reported as such. A length
  // of 0 accepts any total and leaves the size check to the caller, as ReadStateChunkMsg needs.
  if (header.id != id) {
    why = "message " + std::to_string(header.id) + " is not a " + std::to_string(id);
  } else if (length && header.totalLength != length) {
    why = "message " + std::to_string(id) + " of " + std::to_string(header.totalLength) + " bytes, not " +
          std::to_string(length);
  } else {
    reader.Seek(NET_MSG_HEADER_SIZE);
    return true;
  }
  if (error) *error = why;
  return false;
}

bool InRange(int32_t value, int32_t low, int32_t high) {
  return value >= low && value <= high;
}

}  // namespace

// The sum is made in 64 bits because a size near the 32-bit limit would wrap when rounded up. Size
// 0 gives 0 chunks, 2020 gives 1 and 2021 gives 2.
uint32_t TransferChunkCount(uint32_t fileSize) {
  return static_cast<uint32_t>((uint64_t{fileSize} + TRANSFER_CHUNK_SIZE - 1) / TRANSFER_CHUNK_SIZE);
}

// For a file of 5000 bytes, chunks 0 and 1 have 2020 bytes, chunk 2 has 960, and chunk 3 would
// start at 6060 and gets 0.
uint32_t TransferChunkLength(uint32_t fileSize, uint32_t index) {
  const uint64_t start = uint64_t{index} * TRANSFER_CHUNK_SIZE;
  // Must come before the subtraction below, which is unsigned and would wrap for a start past the
  // end.
  if (start >= fileSize) return 0;
  return static_cast<uint32_t>(std::min<uint64_t>(fileSize - start, TRANSFER_CHUNK_SIZE));
}

std::vector<uint8_t> BuildGameStateStartMsg(const GameStateStartMsg& start) {
  std::vector<uint8_t> message = Message(NET_MSG_GAME_STATE, TRANSFER_START_MSG_SIZE);
  PutU32At(message, 20, start.fileSize);
  PutU32At(message, 24, start.crc);
  PutU32At(message, 28, start.passTurn);
  // Bytes 34 and 35 are not set and stay 0 from Message.
  message[32] = start.deltaFlag;
  message[33] = start.keepBase;
  return message;
}

// The caller cuts the file: ReadStateChunkMsg refuses a size above TRANSFER_CHUNK_SIZE, and
// ChunkFitsFile expects the size TransferChunkLength gives for the index.
std::vector<uint8_t> BuildStateChunkMsg(uint32_t index, const uint8_t* bytes, uint32_t size) {
  std::vector<uint8_t> message = Message(NET_MSG_STATE_CHUNK, TRANSFER_CHUNK_HEADER_SIZE + size);
  PutU32At(message, 20, index);
  PutU32At(message, 24, size);
  // An empty chunk skips the copy, so bytes may then be null.
  if (size) memcpy(message.data() + TRANSFER_CHUNK_HEADER_SIZE, bytes, size);
  return message;
}

std::vector<uint8_t> BuildChunkRequestMsg(uint32_t index) {
  std::vector<uint8_t> message = Message(NET_MSG_CHUNK_REQUEST, TRANSFER_REQUEST_MSG_SIZE);
  PutU32At(message, 20, index);
  return message;
}

// Negative values survive the unsigned cast: -1 travels as 0xFFFFFFFF and ReadI32 gives -1 again.
std::vector<uint8_t> BuildTransferControlMsg(const TransferControlMsg& control) {
  std::vector<uint8_t> message = Message(NET_MSG_TRANSFER_CONTROL, TRANSFER_CONTROL_MSG_SIZE);
  PutU32At(message, 20, static_cast<uint32_t>(control.monthEventKind));
  PutU32At(message, 24, static_cast<uint32_t>(control.monthEventIndex));
  PutU32At(message, 28, static_cast<uint32_t>(control.weekEventKind));
  PutU32At(message, 32, static_cast<uint32_t>(control.weekEventIndex));
  PutU32At(message, 36, static_cast<uint32_t>(control.deltaSize));
  return message;
}

std::vector<uint8_t> BuildTransferReplyMsg(int32_t id) {
  return Message(id, TRANSFER_REPLY_MSG_SIZE);
}

std::vector<uint8_t> BuildRemovePeerMsg(uint32_t networkId) {
  std::vector<uint8_t> message = Message(NET_MSG_REMOVE_PEER, REMOVE_PEER_MSG_SIZE);
  PutU32At(message, 20, networkId);
  return message;
}

// Replaces whatever message held. Without a game, or for a player out of range, a message is still
// built, with network id 0.
void InitSeatToComputerMessage(std::vector<uint8_t>& message, int player) {
  const bool valid = gpGame && player >= 0 && player < MAX_PLAYERS;
  message = BuildRemovePeerMsg(valid ? gpGame->players[player].peerId : 0);
}

bool ReadGameStateStartMsg(const std::vector<uint8_t>& message, GameStateStartMsg& start, std::string* error) {
  ByteReader reader(message.data(), message.size());
  if (!OpenMessage(message, NET_MSG_GAME_STATE, TRANSFER_START_MSG_SIZE, reader, error)) return false;
  GameStateStartMsg read;
  // The results of these reads go unchecked because OpenMessage has already required the full 36
  // bytes, which cover all five fields.
  reader.ReadU32(read.fileSize);
  reader.ReadU32(read.crc);
  reader.ReadU32(read.passTurn);
  reader.ReadU8(read.deltaFlag);
  reader.ReadU8(read.keepBase);
  if (read.fileSize == 0 || read.fileSize > TRANSFER_MAX_FILE_SIZE)
    return Refuse(error, "game state of " + std::to_string(read.fileSize) + " bytes");
  // The output is set only after the size passed, so a refused message leaves start unchanged.
  start = read;
  return true;
}

bool ReadStateChunkMsg(const std::vector<uint8_t>& message, StateChunk& chunk, std::string* error) {
  ByteReader reader(message.data(), message.size());
  if (!OpenMessage(message, NET_MSG_STATE_CHUNK, 0, reader, error)) return false;
  StateChunk read;
  if (!reader.ReadU32(read.index, "chunk index") || !reader.ReadU32(read.size, "chunk size"))
    return Refuse(error, reader.Error());
  if (read.size > TRANSFER_CHUNK_SIZE)
    return Refuse(error, "chunk " + std::to_string(read.index) + " of " + std::to_string(read.size) + " bytes");
  // The stated size must match what follows the chunk header exactly: a message of 988 bytes has
  // to say 960.
  if (reader.Remaining() != read.size) {
    return Refuse(error, "chunk " + std::to_string(read.index) + " says " + std::to_string(read.size) +
                             " bytes but carries " + std::to_string(reader.Remaining()));
  }
  // The chunk points into the message instead of copying it, so the message must outlive the chunk
  // and stay unmodified.
  read.bytes = reader.Take(read.size);
  chunk = read;
  return true;
}

// The index is not compared with any file; the caller must hold it below the chunk count before
// using it.
bool ReadChunkRequestMsg(const std::vector<uint8_t>& message, uint32_t& index, std::string* error) {
  ByteReader reader(message.data(), message.size());
  if (!OpenMessage(message, NET_MSG_CHUNK_REQUEST, TRANSFER_REQUEST_MSG_SIZE, reader, error)) return false;
  return reader.ReadU32(index, "chunk index");
}

bool ReadTransferControlMsg(const std::vector<uint8_t>& message, TransferControlMsg& control, std::string* error) {
  ByteReader reader(message.data(), message.size());
  if (!OpenMessage(message, NET_MSG_TRANSFER_CONTROL, TRANSFER_CONTROL_MSG_SIZE, reader, error)) return false;
  TransferControlMsg read;
  reader.ReadI32(read.monthEventKind);
  reader.ReadI32(read.monthEventIndex);
  reader.ReadI32(read.weekEventKind);
  reader.ReadI32(read.weekEventIndex);
  reader.ReadI32(read.deltaSize);
  // Kind and index are checked separately, so an index in range passes whatever its kind; code
  // using the pair must still test the index against its own table.
  if (!InRange(read.monthEventKind, -1, 2) || !InRange(read.weekEventKind, -1, 2) ||
      !InRange(read.monthEventIndex, -1, 121) || !InRange(read.weekEventIndex, -1, 121)) {
    return Refuse(error, "week and month events " + std::to_string(read.monthEventKind) + "/" +
                             std::to_string(read.monthEventIndex) + ", " + std::to_string(read.weekEventKind) +
                             "/" + std::to_string(read.weekEventIndex));
  }
  // The limit, 33559436, fits an int32_t, so the cast keeps its value.
  if (!InRange(read.deltaSize, 0, static_cast<int32_t>(TRANSFER_MAX_DELTA_SIZE)))
    return Refuse(error, "delta of " + std::to_string(read.deltaSize) + " bytes");
  control = read;
  return true;
}

bool ReadRemovePeerMsg(const std::vector<uint8_t>& message, uint32_t& networkId, std::string* error) {
  ByteReader reader(message.data(), message.size());
  if (!OpenMessage(message, NET_MSG_REMOVE_PEER, REMOVE_PEER_MSG_SIZE, reader, error)) return false;
  return reader.ReadU32(networkId, "network id");
}

// Passes no error string, so a mismatch is simply a false answer and callers can try one id after
// another.
bool IsTransferReplyMsg(const std::vector<uint8_t>& message, int32_t id) {
  ByteReader reader(message.data(), message.size());
  return OpenMessage(message, id, TRANSFER_REPLY_MSG_SIZE, reader, nullptr);
}

// The index test is needed beside the size test: past the end TransferChunkLength gives 0, which
// an empty chunk would match. In a file of 5000 bytes, chunk 2 fits only with 960 bytes.
bool ChunkFitsFile(const StateChunk& chunk, uint32_t fileSize) {
  return chunk.index < TransferChunkCount(fileSize) && chunk.size == TransferChunkLength(fileSize, chunk.index);
}
