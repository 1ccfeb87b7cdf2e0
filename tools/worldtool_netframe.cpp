/*
 * Builds one network datagram from command-line fields and prints it as a line of hex. A data
 * frame is wrapped from the inside out: the game message, then the link header before it, then the
 * store's update around both. A status frame comes from a single call. The options are all read
 * first and checked against the kind of frame afterwards, so apart from a leading "status" their
 * order does not matter.
 */
#include "worldtool_netframe.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "base/number_text.h"
#include "net/Vorlix_SteamMultiplayer/storemessages.h"
#include "net/netmsg.h"
#include "net/netplay.h"
#include "net/peerrights.h"

namespace {
int NetFrameUsage() {
  fprintf(stderr,
          "worldtool: netframe --id I [--payload HEX] [--player P] [--machine M] [--to T] --sender USER "
          "[--length N] | netframe status --left|--joined --position N --sender USER\n");
  return 1;
}

bool ParseNumber(const std::string& text, long long low, long long high, long long& out) {
  // The largest bound spelled out below, 4294967295, has ten digits, so twelve characters leave
  // room for it.
  if (text.empty() || text.size() > 12) return false;
  char* end = nullptr;
  errno = 0;
  const long long value = strtoll(text.c_str(), &end, 10);
  if (*end || errno || value < low || value > high) return false;
  out = value;
  return true;
}

// The sender field's bytes: a store id given in hex, or none (0) when a name stands there for the store
// service to fill in.
bool SenderId(const std::string& sender, CSteamID& id, bool& named) {
  if (sender.empty()) return false;
  std::vector<uint8_t> bytes;
  // Only exactly 16 hex digits count as an id, so a name that happens to look like that is taken
  // as one. The parsed bytes merely prove the digits valid; the value itself comes from strtoull,
  // first digit highest.
  named = sender.size() != 16 || !ParseHexBytes(sender, bytes);
  id = named ? 0 : strtoull(sender.c_str(), nullptr, 16);
  // A name is printed inside {id:...}, where a brace or space would blur where the placeholder
  // ends.
  for (char c : sender)
    if (c == '{' || c == '}' || c == ' ') return false;
  return true;
}

// The datagram in hex, the sender's 8 bytes at the offset written as the inject file's name when named.
void PrintFrame(const std::vector<uint8_t>& frame, size_t senderAt, const std::string& sender, bool named) {
  for (size_t i = 0; i < frame.size(); ++i) {
    // The placeholder goes out once, and the eight bytes it stands for are then skipped: with
    // senderAt 8, bytes 0 to 7 print as hex, then the name, then hex again from byte 16.
    if (named && i == senderAt) printf("{id:%s}", sender.c_str());
    if (named && i >= senderAt && i < senderAt + 8) continue;
    printf("%02x", frame[i]);
  }
  printf("\n");
}
}  // namespace

int CommandNetFrame(const std::vector<std::string>& args) {
  // For id, length and position -1 means "not given", as their options accept nothing below 0. The
  // other values are usable defaults.
  long long id = -1, player = 0, machine = 2, to = NET_HOST_NETWORK_ID, length = -1, position = -1;
  int status = 0;
  std::string sender;
  std::vector<uint8_t> payload;
  const bool statusFrame = !args.empty() && args[0] == "status";
  for (size_t i = statusFrame ? 1 : 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option that needs a value but stands last matches none of the valued branches and falls
    // through to the refusal.
    const bool valued = i + 1 < args.size();
    bool ok = true;
    if (a == "--left" || a == "--joined")
      status = a == "--left" ? k_EClientLeft : k_EClientJoined;
    else if (a == "--id" && valued)
      ok = ParseNumber(args[++i], 0, 0x7FFFFFFF, id);
    else if (a == "--payload" && valued)
      ok = ParseHexBytes(args[++i], payload) && payload.size() <= SKNP_MAX_PAYLOAD - NET_MSG_HEADER_SIZE;
    else if (a == "--player" && valued)
      ok = ParseNumber(args[++i], -128, 127, player);
    else if (a == "--machine" && valued)
      ok = ParseNumber(args[++i], 0, 0xFFFFFFFF, machine);
    else if (a == "--to" && valued)
      ok = ParseNumber(args[++i], 1, MAX_PLAYERS_PER_SERVER, to);
    else if (a == "--length" && valued)
      ok = ParseNumber(args[++i], 0, 0xFFFFFFFF, length);
    else if (a == "--position" && valued)
      ok = ParseNumber(args[++i], 0, MAX_PLAYERS_PER_SERVER - 1, position);
    else if (a == "--sender" && valued)
      sender = args[++i];
    else
      ok = false;
    if (!ok) return NetFrameUsage();
  }
  CSteamID senderId = 0;
  bool named = false;
  if (!SenderId(sender, senderId, named)) return NetFrameUsage();
  if (statusFrame) {
    // Status stays 0 until --left or --joined is given. The options that belong to a data frame
    // are refused here, just as the data branch refuses status and position.
    if (!status || position < 0 || id >= 0 || !payload.empty() || length >= 0) return NetFrameUsage();
    // The player's id stands after the type and the state.
    PrintFrame(StoreMsgStatus(static_cast<uint32_t>(status), senderId, 0, static_cast<uint32_t>(position)), 8,
               sender, named);
    return 0;
  }
  if (id < 0 || status || position >= 0) return NetFrameUsage();
  std::vector<uint8_t> message = BuildNetMsg(static_cast<int32_t>(id), payload);
  // The sender fields as the sending machine fills them: its player, then its network id.
  for (int b = 0; b < 4; ++b) {
    // Lowest byte first, over the first eight bytes of the built message: player -1 becomes ff ff
    // ff ff and machine 2 becomes 02 00 00 00.
    message[b] = static_cast<uint8_t>(static_cast<uint32_t>(player) >> (8 * b));
    message[4 + b] = static_cast<uint8_t>(static_cast<uint32_t>(machine) >> (8 * b));
  }
  std::vector<uint8_t> packet(SKNP_HEADER_SIZE);
  // The size given to the link header is the message's alone, without the header. The header is
  // written into the space reserved for it before the message is appended.
  sknetplayheader::Make(SKNP_DATA, static_cast<uint32_t>(message.size()), static_cast<uint32_t>(to),
                        static_cast<uint32_t>(machine))
      .Write(packet.data());
  packet.insert(packet.end(), message.begin(), message.end());
  // The store's positions count from the host's 0: a machine's session id less one.
  std::vector<uint8_t> frame = StoreMsgUpdate(static_cast<int32_t>(to - 1), senderId, packet.data(),
                                              static_cast<uint32_t>(packet.size()));
  // Patched after the frame is built, so only the stated length changes and the bytes that follow
  // stay as they were. A length of 0 counts as given.
  if (length >= 0) StorePutU32(frame.data() + 4, static_cast<uint32_t>(length));
  // In an update the sender's id starts at byte 16, not at 8 as in a status frame; the offset
  // matters only when a name stands in for the id.
  PrintFrame(frame, 16, sender, named);
  return 0;
}
