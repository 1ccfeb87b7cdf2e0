/*
 * Patches a message's sender fields, splits an integer into bytes and reads an id back.
 */
#include "support/net_message_bytes.h"

#include "base/byte_reader.h"

std::vector<uint8_t> SentBy(std::vector<uint8_t> message, int player, int32_t networkId) {
  PutU32At(message, 0, static_cast<uint32_t>(player));
  PutU32At(message, 4, static_cast<uint32_t>(networkId));
  return message;
}

std::vector<uint8_t> I32Bytes(int32_t v) {
  std::vector<uint8_t> b(4);
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
  return b;
}

int32_t IdOf(const std::vector<uint8_t>& message) {
  // Bytes 0x2C, 0x01 give 300; ids above 32767 stay positive, never reading as -1.
  return message.size() >= 12 ? static_cast<int32_t>(message[8] | message[9] << 8) : -1;
}
