// Compressed game messages: a sender may send a large message deflated when that is smaller. The header
// stays plain; the payload after it is deflated, the total length is the size of what is sent and the
// uncompressed length is the whole message's size before deflating. The receiving session inflates such a
// message before any handler sees it, so handlers only ever read plain messages. Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The deflated copy of a plain message; empty when deflating does not make it smaller (or it is not a
// whole plain message).
std::vector<uint8_t> CompressNetMsg(const std::vector<uint8_t>& message);
// Whether the header says the message came deflated (its uncompressed length is set and differs from its
// total length).
bool IsCompressedNetMsg(const std::vector<uint8_t>& message);
// Inflates a deflated message in place into the plain message it was (uncompressed length 0, total length
// its size). False, with the message unchanged, when its header or payload is bad or the plain message
// would be larger than `limit`.
bool InflateNetMsg(std::vector<uint8_t>& message, size_t limit);
