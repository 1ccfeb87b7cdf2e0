/*
 * Decides whether a message from another machine has a known id and a fitting length before its
 * payload is looked at. CheckReceivedNetMsg decodes three header fields with U32At, finds the id's
 * bounds through NetMsgLengthOf in the constant table, and compares them with the plain length,
 * whether the message arrived plain or compressed. A refusal goes through Refuse, which writes the
 * reason if asked and returns false. Nothing here keeps state between calls.
 */
#include "net/netmsgtable.h"

#include "net/netmsg.h"

namespace {

// Bounds on the whole message, the 20-byte header included; least equals most where the id has one
// fixed length.
struct Entry {
  int32_t id;
  uint32_t least;
  uint32_t most;
};

// The chat text is cut to 127 characters and terminated.
constexpr uint32_t kChatMost = 21 + 127;
// A state chunk: 28 bytes of header and index, then up to 2020 bytes of the state.
constexpr uint32_t kChunkLeast = 28;
constexpr uint32_t kChunkMost = 2048;
// The largest message any machine inflates.
constexpr uint32_t kInflatedMost = 65556;

// A lobby list header (1024) and hello (1040) of a peer that speaks no lobby version are 28 and 68 bytes.
constexpr Entry kTable[] = {
    {1000, 36, 36},        {1001, kChunkLeast, kChunkMost},
    {1002, 24, 24},        {1003, 40, 40},
    {1004, 21, kChatMost}, {1005, 2792, 2792},
    {1006, 40, 40},        {1008, 20, 20},
    {1009, 24, 24},        {1011, 60, 60},
    {1012, 20, 20},        {1013, 20, 20},
    {1014, 24, 24},        {1015, 24, 24},
    {1016, 24, 24},        {1017, 24, 24},
    {1018, 24, 24},        {1019, 96, 96},
    {1020, 60, 60},        {1021, 32, 32},
    {1022, 32, 32},        {1023, 1504, 1504},
    {1024, 28, 48},        {1025, 20, 20},
    {1026, 456, 456},      {1027, 28, 28},
    {1028, 384, 384},      {1029, 24, 24},
    {1030, 128, 128},      {1031, 28, 28},
    {1032, 24, 24},        {1035, 24, 24},
    {1036, 28, 28},        {1037, 28, 28},
    {1038, 24, 24},        {1039, 2260, 2260},
    {1040, 68, 88},        {1041, 20, 20},
    {1042, 20, 20},        {1043, 24, 24},
    {1044, 28, 28},        {1045, 20, 20},
    {1046, 120, 120},      {1047, 24, 24},
    {1048, 24, 24},        {1049, 24, 32},
    {1050, 28, 28},        {1051, 28, 28},
    {1052, 28, 28},        {1053, 28, 28},
    {1054, 28, 28},        {1055, 28, 28},
    {1056, 28, 28},        {1057, 28, 28},
    {1058, 24, 24},        {1059, 28, 28},
    {1060, 32, 32},        {1061, 24, 24},
    {1062, 24, 24},        {1063, 24, 32},
    {1064, 2264, 2264},    {1065, 20, 20},
    {1066, 2264, 2264},    {1070, 20, 20},
    {1071, 20, 20},        {1072, 24, 24},
    {1073, 24, 24},        {1074, 32, 32},
    {1075, 28, 28},        {1076, 20, 20},
    {1078, 24, 24},        {1079, 24, 24},
    {1080, 20, 20},        {1081, 20, 20},
};

// Reads little-endian. The caller must have made sure that 4 bytes exist from the offset on, which
// the header-size test in CheckReceivedNetMsg does for offsets 8, 12 and 16.
uint32_t U32At(const std::vector<uint8_t>& m, size_t at) {
  return static_cast<uint32_t>(m[at]) | static_cast<uint32_t>(m[at + 1]) << 8 |
         static_cast<uint32_t>(m[at + 2]) << 16 | static_cast<uint32_t>(m[at + 3]) << 24;
}

bool Refuse(std::string* why, const std::string& reason) {
  if (why) *why = reason;
  return false;
}

bool Within(uint32_t value, const NetMsgLength& length) {
  return value >= length.least && value <= length.most;
}

std::string Bounds(const NetMsgLength& length) {
  return length.least == length.most ? std::to_string(length.least)
                                     : std::to_string(length.least) + ".." + std::to_string(length.most);
}

}  // namespace

// A linear search through the table; length is written only when the id is found.
bool NetMsgLengthOf(int32_t id, NetMsgLength& length) {
  for (const Entry& entry : kTable) {
    if (entry.id != id) continue;
    length = {entry.least, entry.most};
    return true;
  }
  return false;
}

bool CheckReceivedNetMsg(const std::vector<uint8_t>& message, std::string* why) {
  // Comes first because the reads at offsets 8 to 19 below need a whole header.
  if (message.size() < NET_MSG_HEADER_SIZE)
    return Refuse(why, "a message of " + std::to_string(message.size()) + " bytes has no whole header");
  const int32_t id = static_cast<int32_t>(U32At(message, 8));
  const uint32_t total = U32At(message, 12);
  const uint32_t uncompressed = U32At(message, 16);
  NetMsgLength length;
  if (!NetMsgLengthOf(id, length)) return Refuse(why, "no message has id " + std::to_string(id));
  if (total != message.size())
    return Refuse(
        why, "total length " + std::to_string(total) + " but " + std::to_string(message.size()) + " bytes");
  // Both 0 and the total itself mark a plain message, so its own size is what the bounds apply to:
  // a ping (1072) must be exactly 24 bytes.
  if (uncompressed == 0 || uncompressed == total) {
    if (!Within(total, length)) return Refuse(why, std::to_string(total) + " bytes, not " + Bounds(length));
    return true;
  }
  // For a compressed message the bounds apply to the length it claims to inflate to. Id 1005 may
  // arrive as 900 bytes if it names 2792 here, while any other claimed length is refused.
  if (uncompressed < NET_MSG_HEADER_SIZE || uncompressed > kInflatedMost || !Within(uncompressed, length))
    return Refuse(why, "compressed from " + std::to_string(uncompressed) + " bytes, not " + Bounds(length));
  if (total >= uncompressed) return Refuse(why, "compressed to no fewer bytes than its plain form");
  return true;
}
