/*
 * Deflates the payload of a game message behind a plain header and restores such a copy to the
 * plain message. Both directions build the result in a second buffer, carry over the first 16
 * header bytes and then write the two lengths at offsets 12 and 16. IsCompressedNetMsg reads those
 * lengths and gates both ways: a deflated message is not deflated again, a plain one not inflated.
 */
#include "net/netcompress.h"

#include <zlib.h>

#include <algorithm>

#include "base/byte_reader.h"
#include "net/netmsg.h"

namespace {

// Reads byte by byte, lowest byte first, whatever the machine's own order; the caller must have
// checked that four bytes are there.
uint32_t U32At(const std::vector<uint8_t>& m, size_t at) {
  return static_cast<uint32_t>(m[at]) | static_cast<uint32_t>(m[at + 1]) << 8 |
         static_cast<uint32_t>(m[at + 2]) << 16 | static_cast<uint32_t>(m[at + 3]) << 24;
}

void PutU32(std::vector<uint8_t>& m, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) m[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

constexpr size_t kTotalAt = 12;
constexpr size_t kUncompressedAt = 16;
// Only the id, total and uncompressed fields differ between a message and its deflated copy; the sender
// fields and the id travel as they stand.
constexpr size_t kCopiedHeader = 16;
constexpr int kLevel = 6;

}  // namespace

size_t NetMsgCompressRoom(uint32_t totalLength) {
  return static_cast<size_t>(static_cast<double>(totalLength) * 1.2) + 12;
}

std::vector<uint8_t> CompressNetMsg(const std::vector<uint8_t>& message) {
  NetMsgHeader header;
  if (!ReadNetMsgHeader(message, header) || IsCompressedNetMsg(message)) return {};
  const size_t room = NetMsgCompressRoom(header.totalLength);
  std::vector<uint8_t> out(room);
  std::copy(message.begin(), message.begin() + kCopiedHeader, out.begin());
  // Goes in as the room behind the header and comes back as the deflated size.
  uLongf deflated = static_cast<uLongf>(room - NET_MSG_HEADER_SIZE);
  if (compress2(out.data() + NET_MSG_HEADER_SIZE, &deflated, message.data() + NET_MSG_HEADER_SIZE,
                static_cast<uLong>(message.size() - NET_MSG_HEADER_SIZE), kLevel) != Z_OK)
    return {};
  out.resize(NET_MSG_HEADER_SIZE + deflated);
  // Equal sizes must fail too: the two lengths would match and mark the deflated copy plain.
  if (out.size() >= message.size()) return {};
  PutU32(out, kTotalAt, static_cast<uint32_t>(out.size()));
  PutU32(out, kUncompressedAt, header.totalLength);
  return out;
}

bool IsCompressedNetMsg(const std::vector<uint8_t>& message) {
  if (message.size() < NET_MSG_HEADER_SIZE) return false;
  const uint32_t uncompressed = U32At(message, kUncompressedAt);
  return uncompressed != 0 && uncompressed != U32At(message, kTotalAt);
}

bool InflateNetMsg(std::vector<uint8_t>& message, size_t limit) {
  if (!IsCompressedNetMsg(message) || U32At(message, kTotalAt) != message.size()) return false;
  const uint32_t whole = U32At(message, kUncompressedAt);
  // Tested before the buffer is allocated, as the length comes from the sender.
  if (whole < NET_MSG_HEADER_SIZE || whole > limit) return false;
  std::vector<uint8_t> out(whole);
  // A payload that inflates to less still gives Z_OK, hence the comparison after the call.
  uLongf inflated = whole - NET_MSG_HEADER_SIZE;
  if (uncompress(out.data() + NET_MSG_HEADER_SIZE, &inflated, message.data() + NET_MSG_HEADER_SIZE,
                 static_cast<uLong>(message.size() - NET_MSG_HEADER_SIZE)) != Z_OK ||
      inflated != whole - NET_MSG_HEADER_SIZE)
    return false;
  std::copy(message.begin(), message.begin() + kCopiedHeader, out.begin());
  // Has to follow the copy, which brought the deflated total along.
  PutU32(out, kTotalAt, whole);
  PutU32(out, kUncompressedAt, whole);
  message = std::move(out);
  return true;
}
