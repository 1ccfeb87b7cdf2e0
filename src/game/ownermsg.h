// The network messages of changes of owner, each 28 bytes: the 20-byte header, an int32 naming the
// object and the new owner (int32, a player 0..7 or -1).
//   1052 a mine claimed, 1053 a town claimed: only the naming word's low byte counts, the list index.
//   1054 a creature dwelling, 1055 a map garrison: the list index.
//   1056 a flaggable structure known by its cell: the packed position of its entry cell.
// Built and read field by field. A received message is checked whole before it touches anything: its
// header, its sender (the machine of the seat it names), the object it names in the running game and the
// owner. Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/netmsg.h"

constexpr size_t OWNER_MSG_SIZE = 28;

struct OwnerChangeMsg {
  int32_t id = 0;
  int32_t object = 0;  // the list index, or for 1056 the packed position
  int32_t newOwner = -1;
};

// The message as it goes out, the sender fields empty (the send fills them). For 1052 and 1053 the index
// goes into the naming word's low byte, its other bytes 0.
std::vector<uint8_t> BuildOwnerChangeMsg(int32_t id, int32_t object, int32_t newOwner);

// The header of a received game message: whole and plain, of the id and exact size asked for, from a
// player 0..7 whose machine (its peer id, never 0) is the sender. False with the reason otherwise.
bool ReadPeerMsgHeader(const std::vector<uint8_t>& message, int32_t id, size_t size, NetMsgHeader& header,
                       std::string* error);

// Reads a received 1052..1056 and checks it against the running game (gpGame): an index below its list's
// size, a position on the map whose cell is a flaggable structure's entry, an owner -1..7. False with the
// reason otherwise.
bool ReadOwnerChangeMsg(const std::vector<uint8_t>& message, OwnerChangeMsg& out, std::string* error);

// The receiving machine's side: a checked message applied in the forms that neither record nor send again
// (a mine by SetMineOwner mode 2, a town quietly with the victory check, the others as they are). False,
// with nothing changed, for a message refused.
bool ApplyOwnerChangeMsg(const std::vector<uint8_t>& message, std::string* error = nullptr);
