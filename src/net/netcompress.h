// Compressed game messages: a sender may send a large message deflated when that is smaller. The header
// stays plain; the payload after it is deflated, the total length is the size of what is sent and the
// uncompressed length is the whole message's size before deflating. An uncompressed length of 0, or equal
// to the total length, marks a plain message. The receiving side inflates a message when it takes it out
// of the queue (PopNetMsg), so handlers only ever read plain messages. Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The room deflating a message of that total length gets: a fifth more than the message and 12 bytes.
size_t NetMsgCompressRoom(uint32_t totalLength);
// The deflated copy of a plain message (zlib level 6); empty when deflating fails or does not make it
// strictly smaller (a header-only message never does), or it is not a whole plain message.
std::vector<uint8_t> CompressNetMsg(const std::vector<uint8_t>& message);
// Whether the header says the message came deflated (its uncompressed length is set and differs from its
// total length).
bool IsCompressedNetMsg(const std::vector<uint8_t>& message);
// Inflates a deflated message in place into the plain message it was: total length its size and the
// uncompressed length equal to it, which marks it plain. False, with the message unchanged, when its
// header or payload is bad, the plain message would be shorter than a header or longer than `limit`, or
// the inflated size differs from what the header announced.
bool InflateNetMsg(std::vector<uint8_t>& message, size_t limit);
