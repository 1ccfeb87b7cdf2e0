// The game-state hand-over's messages from arbitrary bytes: first every message reader on the whole
// input, then a whole transfer run against a peer whose messages come from the input. The first byte
// picks the side: odd receives a game state announced by the next bytes (size, CRC-32, sender, mode);
// even sends one (target, mode) and takes the replies. The input's messages follow, each a kind byte
// (which message id, or raw bytes), from-player, sender id, a 16-bit length and its payload. Silence
// moves the virtual clock past the 30-second wait and every question is answered No, so each run ends.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "block_cache.h"
#include "fuzz_support.h"
#include "game/game.h"
#include "game/gamepaths.h"
#include "game/gametransfer.h"
#include "game/transferhooks.h"
#include "game/transfermsg.h"
#include "input_digest.h"
#include "net/netmsg.h"
#include "shell/dialoghooks.h"
#include "shell/preferences.h"
#include "support/fake_peer_link.h"
#include "support/virtual_clock.h"

namespace {

constexpr int32_t kIds[] = {NET_MSG_STATE_CHUNK,        NET_MSG_TRANSFER_CONTROL, NET_MSG_CHAT,
                            NET_MSG_PLAYER_LEFT,        NET_MSG_TURN_OWNER_LEFT,  NET_MSG_CHUNK_REQUEST,
                            NET_MSG_TRANSFER_RECEIVING, NET_MSG_TRANSFER_COMPLETE};
type_game* gGame = nullptr;

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint32_t Take(int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes && pos_ < size_; ++i) v |= static_cast<uint32_t>(data_[pos_++]) << (8 * i);
    return v;
  }
  std::vector<uint8_t> Bytes(size_t n) {
    n = std::min(n, size_ - pos_);
    std::vector<uint8_t> out(data_ + pos_, data_ + pos_ + n);
    pos_ += n;
    return out;
  }
  bool Done() const { return pos_ >= size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

void PutU32(std::vector<uint8_t>& m, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) m[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void ReadEveryWay(const std::vector<uint8_t>& message) {
  GameStateStartMsg start;
  StateChunk chunk;
  TransferControlMsg control;
  uint32_t value = 0;
  ReadGameStateStartMsg(message, start);
  if (ReadStateChunkMsg(message, chunk) && chunk.size && chunk.bytes[chunk.size - 1] == 0x5A) value ^= 1;
  ReadTransferControlMsg(message, control);
  ReadChunkRequestMsg(message, value);
  ReadRemovePeerMsg(message, value);
  IsTransferReplyMsg(message, NET_MSG_TRANSFER_COMPLETE);
}

// What one hand-over leaves for the next, put back before every input: the files it writes in the user
// folder (the state sent or received, the delta and the base a delta is made from, which decide what a
// later send does), the hand-over's own state, the week's and month's events a received state brings
// (a send hands them on), and the seats.
void ResetForInput() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(PrefFilePath(""), ec)) {
    if (entry.is_regular_file(ec)) std::filesystem::remove(entry.path(), ec);
  }
  ResetGameTransferForTests();
  gWeekEventKind = gWeekEventIndex = gMonthEventKind = gMonthEventIndex = 0;
  for (int p = 0; p < MAX_PLAYERS; ++p) {
    type_player& record = gGame->players[p];
    record.humanSeat = p % 3 == 0;
    record.humanControlled = p == 0;
    record.peerId = p % 3 == 0 ? static_cast<uint32_t>(p + 1) : 0;
  }
  gLocalPlayerIndex = 0;
  gLocalNetworkId = 1;
  gCurrentPlayerIndex = 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::UseTemporaryHome("ardent-transfer-fuzz");
  gGame = new type_game();
  gpGame = gGame;
  strcpy(gPrefs.sendCompleteName, "rmtfuzsc.bin");
  strcpy(gPrefs.receiveCompleteName, "rmtfuzrc.bin");
  gDialogHooks.showNormalDialog = [](const char*, int, const DialogPicture*, int) {};
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::InputDigest digest(data, size);
  ReadEveryWay(std::vector<uint8_t>(data, data + size));
  if (size < 8) return 0;

  Reader in(data, size);
  const uint32_t side = in.Take(1);
  const uint32_t fileSize = in.Take(2) % 9000;
  const uint32_t crc = in.Take(4);
  const int player = static_cast<int>(in.Take(1) % 9);
  const int mode = static_cast<int>(in.Take(1) & 1);

  ResetForInput();
  VirtualClock clock;
  FakePeerLink link(clock, 31000);
  while (!in.Done()) {
    const uint32_t kind = in.Take(1) % 9;
    const int32_t from = static_cast<int32_t>(in.Take(1) % 9);
    const int32_t sender = static_cast<int32_t>(in.Take(1) % 10);
    const size_t length = in.Take(2) % 2100;
    std::vector<uint8_t> payload = in.Bytes(length);
    std::vector<uint8_t> message;
    if (kind == 8) {
      message = std::move(payload);
    } else {
      message = BuildNetMsg(kIds[kind], payload);
      PutU32(message, 0, static_cast<uint32_t>(from));
      PutU32(message, 4, static_cast<uint32_t>(sender));
    }
    link.Deliver(std::move(message));
  }
  if (side & 1) {
    digest.Add(ReceiveGameState(fileSize, player, mode, false, crc));
  } else {
    const int target = player == 8 ? TRANSFER_TARGET_ALL : player;
    digest.Add(SendGameState(target, mode, false));
  }
  // What this machine said and did: every message it sent, to whom, and its calls on the session.
  for (const LinkMessage& sent : link.sent) {
    digest.Add(sent.destination);
    digest.Add(sent.bytes.data(), sent.bytes.size());
  }
  for (const std::string& call : link.sessionCalls) digest.Add(call);
  gNetworkGame = 0;
  return 0;
}
