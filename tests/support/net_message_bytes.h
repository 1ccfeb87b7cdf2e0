// Small builders and readers of the bytes of a network message, as the tests of the network layer and
// of the game's messages over it write and check them.
#pragma once

#include <cstdint>
#include <vector>

// The message with its header's sender filled in: the player (bytes 0-3) and that player's machine's
// network id (bytes 4-7), as the machine of that player sends it.
std::vector<uint8_t> SentBy(std::vector<uint8_t> message, int player, int32_t networkId);
// The four little-endian bytes of v, as a message's payload carries a 32-bit field.
std::vector<uint8_t> I32Bytes(int32_t v);
// The message's id (its header's bytes 8-9), -1 for a message shorter than a header.
int32_t IdOf(const std::vector<uint8_t>& message);
