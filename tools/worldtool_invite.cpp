/*
 * Turns an invitation's fields into its text and back, the first argument choosing the direction.
 * Text that holds no invitation is a normal answer with result 0, while bad arguments print the
 * usage line and give 1.
 */
#include "worldtool_invite.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamInvitation.h"

namespace {
int InviteUsage() {
  fprintf(stderr,
          "worldtool: invite encode --server N --new 0|1 --name NAME [--password P] | invite decode TEXT\n");
  return 1;
}

bool ParseNumber(const std::string& text, uint64_t highest, uint64_t& out) {
  // Twenty digits are the length of the largest 64-bit number, 18446744073709551615.
  if (text.empty() || text.size() > 20) return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = strtoull(text.c_str(), &end, 10);
  // The minus sign is refused by hand because strtoull accepts "-1" and wraps it to the largest
  // value. A character left at end refuses text such as "12x", and errno tells of overflow.
  if (*end || errno || text[0] == '-' || value > highest) return false;
  out = value;
  return true;
}
}  // namespace

int CommandInvite(const std::vector<std::string>& args) {
  if (args.size() == 2 && args[0] == "decode") {
    Invitation invitation;
    if (!vorlix_decodeInvitation(args[1].c_str(), invitation)) {
      printf("no invitation\n");
      return 0;
    }
    // For a game server the low 32 bits are its number, the same one encode takes after --server.
    const uint64_t shown = StoreIdType(invitation.serverId) == STORE_ACCOUNT_GAME_SERVER
                               ? (invitation.serverId & 0xFFFFFFFFu)
                               : invitation.serverId;
    printf("server=%" PRIu64 " new=%d name=%s password=%s\n", shown, invitation.newGame ? 1 : 0,
           invitation.gameName, invitation.password);
    return 0;
  }
  // The word encode plus pairs of option and value makes an odd count, so an even count means that
  // a value is missing.
  if (args.empty() || args[0] != "encode" || args.size() % 2 == 0) return InviteUsage();
  // Both starting values lie outside what the options accept and so mean "not given". The name
  // needs a flag instead, since an empty name may be given.
  uint64_t server = 0, newGame = 2;
  std::string name, password;
  bool named = false;
  for (size_t i = 1; i + 1 < args.size(); i += 2) {
    const std::string& key = args[i];
    const std::string& value = args[i + 1];
    if (key == "--server") {
      if (!ParseNumber(value, 0xFFFFFFFFu, server) || server == 0) return InviteUsage();
    } else if (key == "--new") {
      if (!ParseNumber(value, 1, newGame)) return InviteUsage();
    } else if (key == "--name") {
      name = value;
      named = true;
    } else if (key == "--password") {
      password = value;
    } else {
      return InviteUsage();
    }
  }
  if (!server || newGame > 1 || !named) return InviteUsage();
  const std::string text =
      vorlix_encodeInvitation(StoreId(STORE_ACCOUNT_GAME_SERVER, static_cast<uint32_t>(server)), newGame == 1,
                              name.c_str(), password.c_str());
  printf("%s\n", text.c_str());
  return 0;
}
