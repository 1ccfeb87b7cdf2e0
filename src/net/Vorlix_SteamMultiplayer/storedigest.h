// SHA-256, for the store service's secrets: tickets and passwords are kept only as digests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

std::array<uint8_t, 32> StoreSha256(const uint8_t* bytes, size_t count);
// The digest as 64 lowercase hex digits.
std::string StoreSha256Hex(const uint8_t* bytes, size_t count);
