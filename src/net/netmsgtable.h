// The table of game message ids: for each id that travels between machines, the total lengths (header
// included) a message of that id may have. A received message is checked against it before any field of
// its payload is read; ids outside the table, and lengths outside an id's bounds, are refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The lowest and highest message ids of the game.
constexpr int32_t NET_MSG_FIRST_ID = 1000;
constexpr int32_t NET_MSG_LAST_ID = 1081;

struct NetMsgLength {
  uint32_t least = 0;
  uint32_t most = 0;
};

// The total lengths a message of the id may have; false for an id no machine sends.
bool NetMsgLengthOf(int32_t id, NetMsgLength& length);

// Checks a message as it comes from another machine, before anything else reads it: a whole header, an
// id of the table, a total length equal to its size; a plain message's length within its id's bounds, a
// compressed one's no longer than the plain message and its uncompressed length within the id's bounds
// (and between a header and 65,556 bytes). False with the reason otherwise.
bool CheckReceivedNetMsg(const std::vector<uint8_t>& message, std::string* why);
