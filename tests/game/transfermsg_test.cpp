/*
 * Pins down the byte layout of the messages that hand a game over between machines. Expected bytes
 * are put together by hand from 32-bit words and compared with what the builders produce; builder
 * output then goes through the readers to show that the values survive, and damaged copies show
 * what the readers refuse. The fixture sets the local player and network id that stamping writes
 * into a message's first two words. The arithmetic that cuts a file into chunks is tested last,
 * without the fixture.
 */
#include "game/transfermsg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/netmsg.h"
#include "support/game_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Low byte first whatever the host's byte order: 0x12345 becomes 45 23 01 00.
Bytes U32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

// A header as this machine (player 2, network id 5) sends it.
Bytes Header(uint32_t id, uint32_t total) {
  // Five words, 20 bytes: player, network id, message id, total length, and a word that is 0 here.
  // The total counts the header too, so a message with one extra word says 24.
  return Concat({U32(2), U32(5), U32(id), U32(total), U32(0)});
}

// Takes a copy, so the caller's message keeps its empty sender fields.
Bytes Sent(Bytes message) {
  FillNetMsgSender(message);
  return message;
}

// Overwrites four bytes in place, low byte first; at + 3 must lie inside the message.
void SetU32(Bytes& message, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) message[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

class TransferMsgTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    gLocalPlayerIndex = 2;
    gLocalNetworkId = 5;
  }
};

}  // namespace

TEST_F(TransferMsgTest, GoldenBytesOfEveryMessage) {
  GameStateStartMsg start;
  start.fileSize = 0x12345;
  start.crc = 0xDEADBEEF;
  start.deltaFlag = 1;
  start.keepBase = 1;
  // passTurn was not set and is expected as the zero word after the crc. The two flags take one
  // byte each, and two zero bytes fill the last word: 20 + 3 * 4 + 4 = 36.
  EXPECT_EQ(Sent(BuildGameStateStartMsg(start)),
            Concat({Header(1000, 36), U32(0x12345), U32(0xDEADBEEF), U32(0), {1, 1, 0, 0}}));

  const Bytes abc = {'a', 'b', 'c'};
  // The payload follows the index and size words without padding: 20 + 8 + 3 = 31.
  EXPECT_EQ(Sent(BuildStateChunkMsg(3, abc.data(), 3)), Concat({Header(1001, 31), U32(3), U32(3), abc}));
  EXPECT_EQ(Sent(BuildChunkRequestMsg(7)), Concat({Header(1002, 24), U32(7)}));

  TransferControlMsg control;
  control.monthEventKind = 1;
  control.monthEventIndex = 7;
  control.weekEventKind = 2;
  control.weekEventIndex = 42;
  control.deltaSize = 0x1234;
  EXPECT_EQ(Sent(BuildTransferControlMsg(control)),
            Concat({Header(1003, 40), U32(1), U32(7), U32(2), U32(42), U32(0x1234)}));

  EXPECT_EQ(Sent(BuildRemovePeerMsg(0x0A0B0C0D)), Concat({Header(1079, 24), U32(0x0A0B0C0D)}));
  EXPECT_EQ(Sent(BuildTransferReplyMsg(NET_MSG_TRANSFER_RECEIVING)), Header(1080, 20));
  EXPECT_EQ(Sent(BuildTransferReplyMsg(NET_MSG_TRANSFER_COMPLETE)), Header(1081, 20));

  // A full chunk keeps the message within the 2048-byte buffer.
  const Bytes full(TRANSFER_CHUNK_SIZE, 0xAB);
  EXPECT_EQ(BuildStateChunkMsg(0, full.data(), TRANSFER_CHUNK_SIZE).size(), 2048u);
  EXPECT_LE(TRANSFER_CHUNK_HEADER_SIZE + TRANSFER_CHUNK_SIZE, TRANSFER_MSG_BUFFER_SIZE);

  // The seat handed to the computer names the player's machine; sender fields stay empty.
  game->players[4].peerId = 77;
  Bytes seat;
  InitSeatToComputerMessage(seat, 4);
  EXPECT_EQ(seat, Concat({U32(0), U32(0), U32(1079), U32(24), U32(0), U32(77)}));
}

TEST_F(TransferMsgTest, ReadersTakeWhatTheBuildersWrite) {
  // The two flags differ here, so a reader that swapped them would be caught; the golden message
  // has both at 1.
  GameStateStartMsg start{2021, 99, 1, 1, 0};
  GameStateStartMsg startRead;
  ASSERT_TRUE(ReadGameStateStartMsg(Sent(BuildGameStateStartMsg(start)), startRead));
  EXPECT_EQ(startRead.fileSize, 2021u);
  EXPECT_EQ(startRead.crc, 99u);
  EXPECT_EQ(startRead.passTurn, 1u);
  EXPECT_EQ(startRead.deltaFlag, 1);
  EXPECT_EQ(startRead.keepBase, 0);

  const Bytes bytes = {9, 8, 7, 6};
  // Not stamped with a sender: the reader accepts a message whose sender fields were never filled.
  const Bytes chunkMessage = BuildStateChunkMsg(5, bytes.data(), 4);
  StateChunk chunk;
  ASSERT_TRUE(ReadStateChunkMsg(chunkMessage, chunk));
  EXPECT_EQ(chunk.index, 5u);
  EXPECT_EQ(Bytes(chunk.bytes, chunk.bytes + chunk.size), bytes);

  // An index of 121 and a kind and index of -1 are still accepted; the malformed cases step just
  // outside, with 122 and -2.
  TransferControlMsg control{2, 121, -1, -1, 0};
  TransferControlMsg controlRead;
  ASSERT_TRUE(ReadTransferControlMsg(BuildTransferControlMsg(control), controlRead));
  EXPECT_EQ(controlRead.monthEventKind, 2);
  EXPECT_EQ(controlRead.monthEventIndex, 121);
  EXPECT_EQ(controlRead.weekEventKind, -1);

  uint32_t value = 0;
  ASSERT_TRUE(ReadChunkRequestMsg(BuildChunkRequestMsg(11), value));
  EXPECT_EQ(value, 11u);
  ASSERT_TRUE(ReadRemovePeerMsg(BuildRemovePeerMsg(3), value));
  EXPECT_EQ(value, 3u);
  EXPECT_TRUE(IsTransferReplyMsg(BuildTransferReplyMsg(1081), 1081));
  EXPECT_FALSE(IsTransferReplyMsg(BuildTransferReplyMsg(1081), 1080));
}

// Every message whose header, id, length or values cannot be a hand-over's is refused with a reason.
TEST_F(TransferMsgTest, ReadersRefuseMalformedMessages) {
  const Bytes two = {1, 2};
  // Keeps the total length at offset 12 true to the resized message, so only the chunk's own size
  // field at offset 24 can be at fault. chunkWith(3, 2) is 30 bytes long but claims a payload of
  // 3.
  auto chunkWith = [&](uint32_t sizeField, size_t carried) {
    Bytes message = BuildStateChunkMsg(0, two.data(), 2);
    message.resize(TRANSFER_CHUNK_HEADER_SIZE + carried, 0);
    SetU32(message, 12, static_cast<uint32_t>(message.size()));
    SetU32(message, 24, sizeField);
    return message;
  };
  auto start = [](uint32_t size) {
    GameStateStartMsg s;
    s.fileSize = size;
    return BuildGameStateStartMsg(s);
  };
  auto control = [](TransferControlMsg c) { return BuildTransferControlMsg(c); };
  // The message stays 24 bytes long while its total says 20.
  Bytes shortTotal = BuildChunkRequestMsg(1);
  SetU32(shortTotal, 12, 20);
  // A nonzero word at offset 16 marks a message as still compressed.
  Bytes compressed = BuildChunkRequestMsg(1);
  SetU32(compressed, 16, 200);
  // The total is raised along with the size, so the message passes the total length check and is
  // refused for its fixed length instead.
  Bytes longer = BuildChunkRequestMsg(1);
  longer.push_back(0);
  SetU32(longer, 12, 25);

  enum Reader { kStart, kChunk, kRequest, kControl, kRemove };
  struct Case {
    const char* name;
    Reader reader;
    Bytes message;
    // Only a part of the error text, enough to show that the intended check refused the message
    // and not an earlier one.
    const char* reason;
  } cases[] = {
      {"shorter than a header", kRequest, Bytes(19, 0), "short read"},
      {"total length not the size", kRequest, shortTotal, "total length 20 but 24 bytes"},
      {"still compressed", kRequest, compressed, "compressed"},
      {"request of the wrong length", kRequest, longer, "of 25 bytes, not 24"},
      {"another id", kRequest, BuildTransferReplyMsg(1080), "is not a 1002"},
      {"empty game state", kStart, start(0), "of 0 bytes"},
      {"game state above the limit", kStart, start(TRANSFER_MAX_FILE_SIZE + 1), "bytes"},
      {"chunk above 2020 bytes", kChunk, chunkWith(2021, 2021), "of 2021 bytes"},
      {"chunk size above what it carries", kChunk, chunkWith(3, 2), "says 3 bytes but carries 2"},
      {"chunk size below what it carries", kChunk, chunkWith(1, 2), "says 1 bytes but carries 2"},
      {"chunk without its fields", kChunk, BuildTransferReplyMsg(1080), "is not a 1001"},
      {"month kind", kControl, control({3, 0, 0, 0, 0}), "events"},
      {"week kind", kControl, control({0, 0, -2, 0, 0}), "events"},
      {"week index", kControl, control({0, 0, 1, 122, 0}), "events"},
      {"month index", kControl, control({0, -2, 0, 0, 0}), "events"},
      {"negative delta", kControl, control({0, 0, 0, 0, -1}), "delta of -1"},
      {"delta above the limit", kControl, control({0, 0, 0, 0, int32_t{TRANSFER_MAX_DELTA_SIZE} + 1}), "delta"},
      {"removal of the wrong length", kRemove, BuildTransferReplyMsg(1079), "of 20 bytes, not 24"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    // Starts as true, so a case that reached no reader would fail the test.
    bool read = true;
    GameStateStartMsg s;
    StateChunk chunk;
    TransferControlMsg t;
    uint32_t value = 0;
    switch (c.reader) {
      case kStart: read = ReadGameStateStartMsg(c.message, s, &error); break;
      case kChunk: read = ReadStateChunkMsg(c.message, chunk, &error); break;
      case kRequest: read = ReadChunkRequestMsg(c.message, value, &error); break;
      case kControl: read = ReadTransferControlMsg(c.message, t, &error); break;
      case kRemove: read = ReadRemovePeerMsg(c.message, value, &error); break;
    }
    EXPECT_FALSE(read);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// A file of 2020 bytes is one chunk; 2021 bytes are two, the second of one byte. A chunk fits only as the
// exact chunk of its index.
TEST(TransferChunks, CountsLengthsAndFit) {
  EXPECT_EQ(TransferChunkCount(2020), 1u);
  EXPECT_EQ(TransferChunkCount(2021), 2u);
  EXPECT_EQ(TransferChunkLength(2021, 0), 2020u);
  EXPECT_EQ(TransferChunkLength(2021, 1), 1u);
  EXPECT_EQ(TransferChunkLength(2021, 2), 0u);
  // Adding 2019 before dividing rounds up: 2021 + 2019 = 4040, which gives 2 chunks.
  EXPECT_EQ(TransferChunkCount(TRANSFER_MAX_FILE_SIZE), (TRANSFER_MAX_FILE_SIZE + 2019) / 2020);
  // In 32 bits 0xFFFFFFFF * 2020 wraps to 2020 below 2^32, inside the file, and would leave a
  // length of 2019. The expected 0 rules out such a wrapped offset.
  EXPECT_EQ(TransferChunkLength(0xFFFFFFFF, 0xFFFFFFFF), 0u);

  // For a file of 2021 bytes. Index 2 with size 0 matches the length of 0 reported past the end,
  // yet must not fit, so comparing lengths alone is not enough: the index has to be below the
  // chunk count as well.
  struct Case {
    uint32_t index;
    uint32_t size;
    bool fits;
  } cases[] = {{0, 2020, true}, {1, 1, true}, {1, 2, false}, {0, 2019, false}, {2, 0, false}, {0xFFFFFFFF, 0, false}};
  for (const Case& c : cases) {
    StateChunk chunk;
    chunk.index = c.index;
    chunk.size = c.size;
    EXPECT_EQ(ChunkFitsFile(chunk, 2021), c.fits) << c.index << " " << c.size;
  }
}
