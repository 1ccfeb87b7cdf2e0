// An invitation from arbitrary text, as a friend's join request or a command line gives it: it is taken
// whole or not at all. A taken one names a valid server and two terminated texts of at most 19
// characters, and written again it reads back the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamInvitation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Invitation got;
  if (!vorlix_decodeInvitation(text.c_str(), got)) {
    if (got.serverId != 0 || got.gameName[0] || got.password[0]) abort();
    return 0;
  }
  if (!StoreIdIsValid(got.serverId) || memchr(got.gameName, 0, sizeof got.gameName) == nullptr ||
      memchr(got.password, 0, sizeof got.password) == nullptr)
    abort();
  Invitation again;
  const std::string written =
      vorlix_encodeInvitation(got.serverId, got.newGame != 0, got.gameName, got.password);
  // A name holding character 250 is cut there when written.
  if (strchr(got.gameName, '\xFA')) return 0;
  if (!vorlix_decodeInvitation(written.c_str(), again) || again.serverId != got.serverId ||
      again.newGame != got.newGame || strcmp(again.gameName, got.gameName) != 0 ||
      strcmp(again.password, got.password) != 0)
    abort();
  return 0;
}
